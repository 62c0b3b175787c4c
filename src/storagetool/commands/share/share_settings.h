// The share settings of the build, handed to the storage tool by the CLI
// before the tool runs; each is empty when the build gives no value. A
// share run reads them once when it starts and hands them down.
#pragma once

#include <string>
#include <string_view>

namespace orvex::storagetool::commands::share {

struct ShareSettings {
  std::string console;    // share website, in front of every printed code
  std::string keyPrefix;  // version-1 key prefix (26 characters)
  std::string iv;         // version-1 initialisation vector (16 characters)
};

const ShareSettings& shareSettings();
// Keeps each non-empty value; an empty one leaves the setting as it is.
void SetShareSettings(std::string_view console, std::string_view keyPrefix, std::string_view iv);

}  // namespace orvex::storagetool::commands::share
