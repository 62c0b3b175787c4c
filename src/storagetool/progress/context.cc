/*
 * Puts the counters of a run back to their starting values, zeros first and then the unknown
 * totals.
 */
#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {

void Context::reset() {
  // A counter added to Context needs its place in this list, or it keeps its old value.
  for (std::atomic<int64_t>* counter :
       {&TotalCount, &SucceedCount, &FailedCount, &WarningCount, &SkipCount, &FinishedCount, &TotalStream,
        &FinishedStream, &Transaction, &EffectiveStream, &SucceedStream, &DeleteSucceedCount, &DeleteFailedCount}) {
    counter->store(0);
  }
  TotalCount = -1;
  TotalStream = -1;
}

}  // namespace orvex::storagetool::progress
