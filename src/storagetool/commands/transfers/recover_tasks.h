// The recovered tasks of cp -recover, one record at a time: what the scan
// of the reports (cp_recover.cc) hands each record to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "storagetool/commands/transfers/transfer_run.h"

namespace orvex::storagetool::commands::transfers {

struct RecoveredTask;

// What one recovery run shares between its scan and its tasks.
struct Recovery {
  const transfer::Engine* engine = nullptr;
  transfer::ObjectAttributes attributes;
  progress::SingleBarChan* bar = nullptr;
  // Runs a task on the pool; one that throws fails `route`.
  std::function<void(std::string route, std::function<void()> task)> submit;
  // Records submitted or failed before submission; their bytes (or copy
  // units); what the bar counts to.
  std::atomic<int64_t> tasks{0}, volume{0}, barAmount{0};
  int mode = -1;          // of the first usable record: fixes the bar
  bool unitMode = false;  // copies counted in units, not bytes
};

// One record: checked again, then handed to the pool, or failed at once.
void recoverTask(TransferRun& run, Recovery& recovery, const RecoveredTask& task);
// Counts and records (unless `record` is empty) a task that failed before
// it was submitted.
void failNow(TransferRun& run, Recovery& recovery, const std::string& record);
// Records and counts a folder task (`error` empty when it succeeded).
void recordFolderTask(TransferRun& run, const std::string& route, const std::string& verb, const std::string& error);

}  // namespace orvex::storagetool::commands::transfers
