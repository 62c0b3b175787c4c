// Counting one finished task of a batch.
#pragma once

#include "storagetool/framework/object_result.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::framework {

// Adds the task to the run's finished and transaction counts and to the
// succeed or failed count; a success steps the bar. Returns `ok`.
bool handleResult(bool ok, progress::Context& counters, progress::SingleBarChan& bar);

// The same for a task's outcome; a skipped task adds to the finished and
// skip counts only. Returns whether the task did not fail.
bool handleResult(const ObjectResult& result, progress::Context& counters, progress::SingleBarChan& bar);

}  // namespace orvex::storagetool::framework
