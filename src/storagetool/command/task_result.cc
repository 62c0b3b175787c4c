#include "storagetool/command/task_result.h"

namespace orvex::storagetool::command {

bool handleResult(bool ok, progress::Context& c, progress::SingleBarChan& bar) {
  ++c.FinishedCount;
  ++c.Transaction;
  if (ok) {
    bar.Send64(1);
    ++c.SucceedCount;
  } else {
    ++c.FailedCount;
  }
  return ok;
}

}  // namespace orvex::storagetool::command
