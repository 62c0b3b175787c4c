// Counting one finished task of a batch.
#pragma once

#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {

// Adds the task to the run's finished and transaction counts and to the
// succeed or failed count; a success steps the bar. Returns `ok`.
bool handleResult(bool ok, progress::Context& counters, progress::SingleBarChan& bar);

}  // namespace orvex::storagetool::command
