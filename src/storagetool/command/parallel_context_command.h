// The base of the commands that move object data: parts, threshold,
// checkpoint and temporary-file folders and verification switches, resolved
// against the configuration.
#pragma once

#include <chrono>
#include <string>

#include "storagetool/command/recursive_command.h"
#include "storagetool/command/transfer_options.h"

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

  // The engine settings these options give (parts, threshold, checks and
  // folders) without the payer and the encoding type.
  transfer::TransferSettings transferSettings() const { return engineSettings(transferOptions, "", ""); }

  // The parameter banner.
  void printParams(bool showOutputDir, bool showVerify, bool showArcDir, bool showTempFileDir);

  // Starts the task clock and writes the three report headers of a
  // download.
  std::chrono::system_clock::time_point recordStartFuncForDownload();
  // The same with `sizeTitle` naming the first column ("object size" for a
  // download, "src size" for a recovery).
  std::chrono::system_clock::time_point recordStartWithTitles(const std::string& sizeTitle);

  TransferOptions transferOptions;
};

}  // namespace orvex::storagetool::command
