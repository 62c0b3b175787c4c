/*
 * Holds one configuration state for the whole process, built on the first call and shared by
 * reference.
 */
#include "storagetool/command/config_state.h"

namespace orvex::storagetool::command {

ConfigState& Config() {
  static ConfigState state;
  return state;
}

}  // namespace orvex::storagetool::command
