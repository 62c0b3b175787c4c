// cp -recover: the failed tasks recorded by an earlier run, run again with
// the options of this command line, into reports of a new task id.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/recover_records.h"
#include "storagetool/progress/bar.h"

namespace orvex::storagetool::commands::transfers {

class CpRecover : public CpFolders {
 public:
  using CpFolders::CpFolders;

  // Errors: TaskNotFoundError ("Error: Cannot find any failed-record file
  // for task id [%s]!"), InvalidArgsError, InitializingError (the
  // cross-region client of -crr), ExecutedError, and UncompeletedError
  // when a task failed again.
  common::Result<> doRecover();

  std::string rec;     // -recover: the earlier run's task id
  bool clear = false;  // -clear: remove the reports read

 private:
  // What one recovery run shares between its scan and its tasks.
  struct Run {
    const transfer::Engine* engine = nullptr;
    transfer::ObjectAttributes attributes;
    progress::SingleBarChan* bar = nullptr;
    std::function<void(std::function<void()>)> submit;
    // Records submitted or failed before submission; their bytes (or copy
    // units); what the bar counts to.
    std::atomic<int64_t> tasks{0}, volume{0}, barAmount{0};
    int mode = -1;          // of the first usable record: fixes the bar
    bool unitMode = false;  // copies counted in units, not bytes
  };

  void recoverTasks(Run& run, const std::vector<std::string>& files);
  // The bar's template for the run's first mode; with -f it starts now.
  void setBarchByMode(Run& run);
  // One record: checked again, then handed to the pool, or failed at once.
  void recoverTask(Run& run, const RecoveredTask& task);
  void recoverUploadTask(Run& run, const RecoveredTask& task);
  void recoverDownloadTask(Run& run, const RecoveredTask& task);
  void recoverCopyTask(Run& run, const RecoveredTask& task);
  // Left out by the name filters or the time range.
  bool isSkipByMatch(const std::string& key, int64_t lastModified) const;
  // Counts and records (unless `record` is empty) a task that failed before
  // it was submitted.
  void failNow(Run& run, const std::string& record);
  // Records and counts a folder task (`error` empty when it succeeded).
  void recordFolderTask(const std::string& route, const std::string& verb, const std::string& error);
};

// Whether a recorded download target may be written: an absolute, clean
// path that is no folder for an object key. Keys never climb out of their
// folder through a report.
bool isSafeRecoveredTarget(const std::string& path, const std::string& key);

}  // namespace orvex::storagetool::commands::transfers
