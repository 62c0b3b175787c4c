#include "storagetool/command/task_result.h"

#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {

bool handleResult(bool ok, progress::SingleBarChan& bar) {
  auto& c = progress::Counters();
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
