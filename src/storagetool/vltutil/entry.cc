#include "storagetool/vltutil/entry.h"

#include <cstdio>
#include <cstdlib>

#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/registry.h"
#include "storagetool/framework/run_loop.h"
#include "storagetool/commands/share/share_settings.h"
#include "storagetool/vltutil/command_table.h"

namespace orvex::storagetool::vltutil {

void SetShare(std::string_view console, std::string_view keyPrefix, std::string_view iv) {
  commands::share::SetShareSettings(console, keyPrefix, iv);
}

void Run(const std::vector<std::string>& args, std::string_view type) {
  if (!type.empty()) framework::cloudType() = std::string(type);
  // The feature rows are read over the names the table declares.
  framework::SetCommandRegistry(CommandTable());
  if (auto r = framework::features::SetDefaultFeatureMap(type); !r) {
    std::fprintf(stderr, "%s\n", r.error().Error().c_str());
    std::fflush(stdout);
    std::_Exit(1);
  }
  framework::Run(args);
}

}  // namespace orvex::storagetool::vltutil
