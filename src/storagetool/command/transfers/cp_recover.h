// cp -recover: the failed tasks recorded by an earlier run, run again with
// the options of this command line, into reports of a new task id.
#pragma once

#include <string>

#include "storagetool/command/transfers/cp_folders.h"
#include "storagetool/command/transfers/recover_records.h"

namespace orvex::storagetool::command::transfers {

class CpRecover : public CpFolders {
 public:
  using CpFolders::CpFolders;

  // Errors: TaskNotFoundError ("Error: Cannot find any failed-record file
  // for task id [%s]!"), InvalidArgsError, ExecutedError, and
  // UncompeletedError when a task failed again.
  common::Result<> doRecover();

  std::string rec;     // -recover: the earlier run's task id
  bool clear = false;  // -clear: remove the reports read

 private:
  // One record: checked again, then handed to the pool, or failed at once.
  void recoverTask(const transfer::Engine& engine, const RecoveredTask& task, const transfer::ObjectAttributes& attrs,
                   const std::function<void(std::function<void()>)>& submit);
  void failNow(const std::string& route, const std::string& message);
};

// Whether a recorded download target may be written: an absolute, clean
// path that is no folder for an object key. Keys never climb out of their
// folder through a report.
bool isSafeRecoveredTarget(const std::string& path, const std::string& key);

}  // namespace orvex::storagetool::command::transfers
