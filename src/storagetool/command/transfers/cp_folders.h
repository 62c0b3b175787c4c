// The tree transfers of cp (-r): the folder engines for a plain run; with
// -u, -dryRun or -snapshot every object goes through the per-object
// transfer, which decides the skip and writes nothing in a dry run.
#pragma once

#include <string>

#include "storagetool/command/transfers/transfer_command.h"

namespace orvex::storagetool::command::transfers {

class CpFolders : public TransferCommand {
 public:
  using TransferCommand::TransferCommand;

  // Each tests its buckets, opens the reports, prints the banner, and ends
  // with the counts. Error: "UncompeletedError" when any object failed.
  common::Result<> uploadFolderTree(const std::string& bucket, const std::string& keyPrefix, const std::string& folder,
                                    const transfer::ObjectAttributes& attributes);
  common::Result<> downloadFolderTree(const std::string& bucket, const std::string& prefix, const std::string& folder);
  common::Result<> copyFolderTree(const std::string& sourceBucket, const std::string& sourcePrefix,
                                  const std::string& bucket, const std::string& prefix,
                                  const transfer::ObjectAttributes& attributes);

 protected:
  // Counts a per-object result (1, 2 or 0).
  static void count(int result);
  // Records and counts an engine outcome of a plain run.
  void recordOutcome(const std::string& route, const transfer::Result<>& outcome, const std::string& verb);

 private:
  // Runs `transfer` with the reports open, then writes the counts.
  common::Result<> inReports(const std::vector<std::string>& buckets, bool showTempFileDir,
                             const std::function<common::Result<>(const transfer::Engine&)>& transfer);
};

}  // namespace orvex::storagetool::command::transfers
