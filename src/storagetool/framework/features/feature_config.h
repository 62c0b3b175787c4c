// Which commands, options and tool-wide features a cloud type offers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/features/feature_types.h"

namespace orvex::storagetool::framework::features {

// The commands of the tool by where they are offered: `alwaysOn` by every
// cloud type, `fromRow` unless the cloud type's row disables them. The
// registry installs them from its table (this library sits below the
// commands and knows none by name).
struct CommandNames {
  std::vector<std::string> alwaysOn, fromRow;
};
void SetCommandNames(CommandNames names);

// The built-in configuration of a cloud type over the installed command
// names, as the registry reads it.
// Error: "invalid CloudType %q, must be one of the configured cloud types".
common::Result<FeatureConfig> FeatureConfigGlobal(std::string_view cloudType);

// The current configuration of the process (empty until selected). Readers
// take it once per use; writers publish a whole new record.
std::shared_ptr<const FeatureConfig> Current();
void Publish(FeatureConfig config);

// Selects the built-in configuration of `cloudType`; the error of
// FeatureConfigGlobal for an unknown code. REQUIRES: the command names are
// installed (framework::SetCommandRegistry) first.
common::Result<> SetDefaultFeatureMap(std::string_view cloudType);

// True when `now` differs from `earlier`: counts, names, Enabled flags or
// constraint lists (in any order). Supports are not compared.
bool CompareFeatureMaps(const FeatureConfig& earlier, const FeatureConfig& now);

// The global feature `name` exists and is on, in the current configuration.
bool GlobalEnabled(std::string_view name);

// Options withheld from `command` (name -> false) and the global features
// (name -> Enabled).
struct Constraints {
  std::map<std::string, bool> params;
  std::map<std::string, bool> globals;
};
Constraints GetFeatureConstrains(std::string_view command);

}  // namespace orvex::storagetool::framework::features
