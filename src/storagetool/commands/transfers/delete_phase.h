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
#include "storagetool/framework/clock.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/run_settings.h"
#include "storagetool/progress/context.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::transfers {

// What the phase needs of sync or cp.
struct DeleteContext {
  vltclient::VltClient* client = nullptr;
  std::string commandName;  // "sync" or "cp"
  bool dryRun = false, force = false, posix = false;
  // The run's settings (the bar, the jobs and repeats of the deletes, the
  // list file's zone), console (the lines and the question) and clock.
  framework::RunSettings settings;
  framework::Console* console = &framework::ProcessConsole();
  const framework::Clock* clock = &framework::SystemClock();
  std::string encodingType, outDir, payer, taskId;
  int jobs = 0;
  progress::Context* counters = nullptr;  // the run's; the delete counts on them afresh
  // The report folder of -o (the command's readyOutputDirectory).
  std::function<common::Result<std::string>(std::string_view)> readyOutputDirectory;
  // Seams: the free-space query and the pause between repeats.
  std::function<common::Result<int64_t>(std::string_view)> availableDiskSpace;
  std::function<void(int)> sleepBeforeRetry;
};

// Before the upload: the local count (InvalidArgsError carrying "Error:
// failed to count local files: %s", "Error: source is empty, --delete is
// not allowed", "Error: over max sync numbers %d. Local file count: %d")
// and the keys under the prefix ("Error: failed to scan VLT objects: %s").
common::Result<std::set<std::string>> preFlightCountCheck(const DeleteContext& ctx, const std::string& source,
                                                          const std::string& bucket, const std::string& prefix);

// After an upload without failures: the parents of local files join the
// local set, then the stale keys are deleted. InvalidArgsError carrying
// "Error: no files matched for upload, --delete is not allowed" when no
// local file was met (folders alone never pass); ExecutedError carrying
// the service's error when the keys cannot be listed.
common::Result<> executeDeleteAfterUpload(const DeleteContext& ctx, const std::string& bucket,
                                          const std::string& prefix, std::set<std::string> localKeys,
                                          const std::optional<std::set<std::string>>& remoteKeys);

// The phase over the ordered `keys`: list file written first, dry run,
// confirmation unless forced, the deletes and the summary. Errors, each
// carrying its line: the output folder's (InvalidArgsError), the list
// file's and a failed chunk's (ExecutedError); a bare ExecutedError after
// the summary when any key was not deleted.
common::Result<> performDeletePhase(const DeleteContext& ctx, const std::string& bucket, const std::string& prefix,
                                    const std::vector<std::string>& keys);

// InvalidArgsError carrying "Error: Insufficient disk space, need %d MB, have
// %d MB"; a failed query passes with a WARN line.
common::Result<> checkDiskSpace(const DeleteContext& ctx, const std::string& folder, int64_t needed);

}  // namespace orvex::storagetool::commands::transfers
