// The base of cp, sync, mv and check: the object options of uploads,
// downloads and copies, the engine they share, and the per-object
// transfers with their report records and console lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "storagetool/command/object_transfers.h"
#include "storagetool/command/parallel_context_command.h"

namespace orvex::storagetool::command {

class TransferCommand : public ParallelContextCommand {
 public:
  using ParallelContextCommand::ParallelContextCommand;

  // The engine settings of the resolved options.
  transfer::TransferSettings engineSettings() const { return command::engineSettings(transferOptions, payer, encodingType); }
  // An engine on the main client whose warnings go to the warning report.
  transfer::Engine makeEngine();
  // The per-object transfers of this run, recording into its reports.
  ObjectTransfers objects();

  // Start the task clock and write the three report headers of an upload
  // ("file size" first) or a copy ("object size" first).
  std::chrono::system_clock::time_point recordStartFuncForUpload() { return recordStartWithTitles("file size"); }
  std::chrono::system_clock::time_point recordStartFuncForCopy() { return recordStartWithTitles("object size"); }

  // Tests every bucket (printed, CheckBucketStatusError), then runs
  // `action` with the reports open. With -crr and two buckets the first,
  // the source, is tested through the cross-region client.
  common::Result<> ensureBucketsAndStartAction(const std::vector<std::string>& buckets,
                                               const std::function<common::Result<>()>& action, bool recordEndLine);

  // Puts the folder objects of every parent of `key` (not with
  // -disableDirObject, not in a dry run); failures are only logged.
  void ensureParentFolder(const std::string& bucket, const std::string& key, const std::string& acl);

  std::string acl, sc, metadata, snapshot;
  // The bandwidth limit of the per-object transfers; none unless a run sets it.
  std::shared_ptr<ratelimit::RateLimiter> taskLimiter;
  // Loaded by a folder upload with -snapshot; null otherwise.
  std::unique_ptr<transfer::UploadSnapshot> snapshotMap;
  bool link = false, crr = false, strictUrl = false, flat = false, lastModifyOnly = false;
};

}  // namespace orvex::storagetool::command
