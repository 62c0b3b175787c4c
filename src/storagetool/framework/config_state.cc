#include "storagetool/framework/config_state.h"

namespace orvex::storagetool::framework {

ConfigState& Config() {
  static ConfigState state;
  return state;
}

void NoteConfigFileWritten() { Config().configFileAbsent = false; }

}  // namespace orvex::storagetool::framework
