// cp -recover: the failed tasks recorded by an earlier run taken up again.
#pragma once

#include <string>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

// The failed tasks recorded by an earlier run of task id `taskId`, run
// again with the options of this command line, into reports of a new task
// id; with `clear` the reports read are removed. Errors: TaskNotFoundError
// ("Error: Cannot find any failed-record file for task id [%s]!"),
// InvalidArgsError, InitializingError (the cross-region client of -crr),
// ExecutedError, and UncompeletedError when a task failed again.
common::Result<> doRecover(TransferRun& run, const std::string& taskId, bool clear);

// Whether a recorded download target may be written: an absolute, clean
// path that is no folder for an object key. Keys never climb out of their
// folder through a report.
bool isSafeRecoveredTarget(const framework::FileSystem& files, const std::string& path, const std::string& key);

}  // namespace orvex::storagetool::commands::transfers
