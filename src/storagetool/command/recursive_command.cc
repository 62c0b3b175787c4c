#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::command {

void RecursiveCommand::init() {
  resetReports();
  scanPool.reset();
  scanErrorFlag = 0;
  scanError.reset();
  filter = ObjectFilter();
}

}  // namespace orvex::storagetool::command
