// The base of the commands that move object data: parts, threshold,
// checkpoint and temporary-file folders and verification switches, resolved
// against the configuration.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "common/errors.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/transfer/engine.h"

namespace orvex::storagetool::command {

class ParallelContextCommand : public RecursiveCommand {
 public:
  using RecursiveCommand::RecursiveCommand;

  // The per-run reset of the typed values.
  void init();

  // The effective -p, -ps, -threshold and -j, the filters and the folders;
  // false after printing the first failure's message.
  bool prepareOptions();
  // Only the effective -threshold and -j (a bad threshold printed: false).
  bool prepareThresholdAndJobs();
  bool preparePartSize();
  // "<home>/.vltutil_checkpoint" unless -cpd, with "upload", "download"
  // and "copy" inside (0750). Error: "The specified checkpoint folder [%s]
  // is a file, not a folder", the system's.
  common::Result<> ensureCheckpointDirectory();
  // -tempFileDir, else defaultTempFileDir; empty means beside the target.
  // Error: "The specified temp file folder [%s] is a file, not a folder".
  common::Result<> ensureTempFileDirectory();

  // The engine settings these options give (parts, threshold, checks and
  // folders); a command with more options adds its own.
  transfer::TransferSettings transferSettings() const;

  // The parameter banner.
  void printParams(bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir);

  // Starts the task clock and writes the three report headers of a
  // download.
  std::chrono::system_clock::time_point recordStartFuncForDownload();
  // The same with `sizeTitle` naming the first column ("object size" for a
  // download, "src size" for a recovery).
  std::chrono::system_clock::time_point recordStartWithTitles(const std::string& sizeTitle);

  // Counts one finished task in the run's counters: finished +1; a
  // result of 2 is a skip; 1 a success, which adds `size` to the succeed
  // bytes when it made requests; anything else a failure. `requests` (when
  // above 0) is added to the transactions of a success or failure. Returns
  // `result`.
  int handleExecResultTransAction(int result, int64_t size, int64_t requests);
  // Adds a task's cost to the cost statistics of a batch: the total, and
  // the maximum and minimum cost.
  void recordCost(int64_t cost);

  int parallel = 0;
  int64_t partSize = 0, bigfileThreshold = 0;
  std::string partSizeStr, bigfileThresholdStr, checkpointDir, tempFileDir, arcDir;
  bool verifyLength = false, verifyMd5 = false, verifySha256 = false, dryRun = false, update = false;
};

}  // namespace orvex::storagetool::command
