// The delete phase after a folder upload with -delete: what the command
// tells it, the scan of what to delete, and the phase itself, which shows
// a dry run, asks before it deletes, and reports every key.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/commands/transfers/key_listing.h"
#include "storagetool/progress/context.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

// What the phase needs of sync or cp.
struct DeleteContext {
  vltclient::VltClient* client = nullptr;
  std::string commandName;  // "sync" or "cp"
  bool dryRun = false, force = false, posix = false;
  bool showProgressBar = false;  // the run's settings
  std::string encodingType, outDir, payer, taskId;
  int jobs = 0;
  progress::Context* counters = nullptr;  // the run's; the delete counts on them afresh
  // The report folder of -o (the command's readyOutputDirectory).
  std::function<common::Result<std::string>(std::string_view)> readyOutputDirectory;
  // Seams: the prompt, the free-space query and the pause between repeats.
  std::function<bool(std::string_view)> confirm;
  std::function<common::Result<int64_t>(std::string_view)> availableDiskSpace;
  std::function<void(int)> sleepBeforeRetry;
};

// Before the upload: the local count (InvalidArgsError after "Error:
// failed to count local files: %s", "Error: source is empty, --delete is
// not allowed", "Error: over max sync numbers %d. Local file count: %d")
// and the keys under the prefix ("Error: failed to scan VLT objects: %s").
common::Result<std::set<std::string>> preFlightCountCheck(const DeleteContext& ctx, const std::string& source,
                                                          const std::string& bucket, const std::string& prefix);

// After an upload without failures: the parents of local files join the
// local set, then the stale keys are deleted. InvalidArgsError after
// "Error: no files matched for upload, --delete is not allowed" when no
// local file was met (folders alone never pass).
common::Result<> executeDeleteAfterUpload(const DeleteContext& ctx, const std::string& bucket,
                                          const std::string& prefix, std::set<std::string> localKeys,
                                          const std::optional<std::set<std::string>>& remoteKeys);

// The phase over the ordered `keys`: list file written first, dry run,
// confirmation unless forced, the deletes and the summary. ExecutedError
// when any key was not deleted.
common::Result<> performDeletePhase(const DeleteContext& ctx, const std::string& bucket, const std::string& prefix,
                                    const std::vector<std::string>& keys);

// InvalidArgsError after "Error: Insufficient disk space, need %d MB, have
// %d MB"; a failed query passes with a WARN line.
common::Result<> checkDiskSpace(const DeleteContext& ctx, const std::string& folder, int64_t needed);

}  // namespace orvex::storagetool::commands::transfers
