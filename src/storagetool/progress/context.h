// The progress counters of one run of a storage command: the run makes
// them, its engines, bars and readers are given them, and they change only
// atomically from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvex::storagetool::progress {

struct Context {
  std::atomic<int64_t> TotalCount{-1}, SucceedCount{0}, FailedCount{0}, WarningCount{0}, SkipCount{0},
      FinishedCount{0}, TotalStream{-1}, FinishedStream{0}, Transaction{0}, EffectiveStream{0}, SucceedStream{0},
      DeleteSucceedCount{0}, DeleteFailedCount{0};

  // The totals back to -1 (unknown), every other counter to 0.
  void reset();
};

}  // namespace orvex::storagetool::progress
