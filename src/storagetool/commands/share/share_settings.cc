/*
 * Keeps one process-wide ShareSettings in a function-local static, built on first use, so a setter
 * or reader called during start-up finds it constructed; readers get a reference to that same
 * object.
 */
#include "storagetool/commands/share/share_settings.h"

namespace orvex::storagetool::commands::share {
namespace {

ShareSettings& Settings() {
  static ShareSettings settings;
  return settings;
}

}  // namespace

const ShareSettings& shareSettings() { return Settings(); }

void SetShareSettings(std::string_view console, std::string_view keyPrefix, std::string_view iv) {
  if (!console.empty()) Settings().console = std::string(console);
  if (!keyPrefix.empty()) Settings().keyPrefix = std::string(keyPrefix);
  if (!iv.empty()) Settings().iv = std::string(iv);
}

}  // namespace orvex::storagetool::commands::share
