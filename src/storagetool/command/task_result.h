// Counting one finished task of a batch.
#pragma once

#include "storagetool/command/object_result.h"
#include "storagetool/progress/bar.h"

namespace orvex::storagetool::progress {
struct Context;
}

namespace orvex::storagetool::command {

// Adds the task to the finished and transaction counts and to the succeed
// or failed count; a success steps the bar. Returns `ok`.
bool handleResult(bool ok, progress::SingleBarChan& bar);

// The same on the run's counters; a skipped task adds to the finished and
// skip counts only. Returns whether the task did not fail.
bool handleResult(const ObjectResult& result, progress::Context& counters, progress::SingleBarChan& bar);

}  // namespace orvex::storagetool::command
