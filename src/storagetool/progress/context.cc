#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {

Context& Counters() {
  static Context context;
  return context;
}

void ResetContext() {
  Context& c = Counters();
  for (std::atomic<int64_t>* counter :
       {&c.TotalCount, &c.SucceedCount, &c.FailedCount, &c.WarningCount, &c.SkipCount, &c.FinishedCount,
        &c.TotalStream, &c.FinishedStream, &c.Transaction, &c.EffectiveStream, &c.SucceedStream,
        &c.DeleteSucceedCount, &c.DeleteFailedCount}) {
    counter->store(0);
  }
  c.TotalCount = -1;
  c.TotalStream = -1;
}

}  // namespace orvex::storagetool::progress
