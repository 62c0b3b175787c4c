#include "storagetool/framework/config_state.h"

namespace orvex::storagetool::framework {

ConfigState& Config() {
  static ConfigState state;
  return state;
}

}  // namespace orvex::storagetool::framework
