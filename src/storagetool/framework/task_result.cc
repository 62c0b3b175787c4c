/*
 * Books one finished task in the run's counters; the bool form wraps its flag in an ObjectResult,
 * so both forms follow one set of counting rules.
 */
#include "storagetool/framework/task_result.h"

namespace orvex::storagetool::framework {

bool handleResult(bool ok, progress::Context& counters, progress::SingleBarChan& bar) {
  return handleResult(ok ? ObjectResult(Done{}) : ObjectResult(Failed{}), counters, bar);
}

bool handleResult(const ObjectResult& result, progress::Context& c, progress::SingleBarChan& bar) {
  ++c.FinishedCount;
  if (IsSkipped(result)) {
    ++c.SkipCount;
    return true;
  }
  // From here on, each transaction adds to exactly one of the succeed and failed counts.
  ++c.Transaction;
  if (IsDone(result)) {
    bar.Send64(1);
    ++c.SucceedCount;
    return true;
  }
  ++c.FailedCount;
  return false;
}

}  // namespace orvex::storagetool::framework
