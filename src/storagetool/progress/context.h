// The process-wide progress counters of the storage tool, changed only
// atomically from any thread and reset before each line of the shell.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvex::storagetool::progress {

struct Context {
  std::atomic<int64_t> TotalCount{-1}, SucceedCount{0}, FailedCount{0}, WarningCount{0}, SkipCount{0},
      FinishedCount{0}, TotalStream{-1}, FinishedStream{0}, Transaction{0}, EffectiveStream{0}, SucceedStream{0},
      DeleteSucceedCount{0}, DeleteFailedCount{0};
};

Context& Counters();

// The totals back to -1 (unknown), every other counter to 0.
void ResetContext();

}  // namespace orvex::storagetool::progress
