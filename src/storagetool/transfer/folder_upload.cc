/*
 * Uploads a folder tree by walking it on the calling thread's side while pool workers send the
 * files. uploadDir starts the bar, lets submitUploadTask load the snapshot and walk the tree, then
 * drains the pool before it looks at any result. The UploadWalk is the shared state: it holds the
 * filters, bar, limiter, counts and errors that the helpers read and set. The drain must come
 * before afterUploads, which turns those counts into the result and clears archived folders.
 */
#include "storagetool/transfer/folder_upload.h"

#include <sys/stat.h>

#include <algorithm>

#include <fmt/format.h>

#include "storagetool/assist/paths.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/access_time_check.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/listing.h"
#include "storagetool/transfer/upload_steps.h"

namespace orvex::storagetool::transfer {

// Trailing slashes are dropped first, so "/a/b/" gives "b"; the root "/" gives an empty string.
std::string lastElement(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string trimmedRoot(std::string root) {
  while (root.size() > 1 && root.ends_with("/")) root.pop_back();
  return root;
}

// The result has three outcomes: true when the tree was walked, false when the folder's access
// times ruled it out, and an error when the settings, the snapshot or the scan failed.
Result<bool> submitUploadTask(UploadWalk& walk, const std::string& keyPrefix, const std::string& root,
                              const FolderUploadOptions& options) {
  if (walk.filters.accessTime && walk.engine().settings().accessTimeAccordingFolders) {
    // A refusal of the settings, not a filter: nothing is uploaded and the run fails.
    if (!walk.engine().settings().memoryEconomicalScanForUpload) {
      return Fail(TransferError::Plain(
          "use the -at option, must set memoryEconomicalScanForUpload value true in config file"));
    }
    if (!walkAndCheckFileAccessTimes(walk.engine().sink(), root, options.link, walk.filters)) {
      walk.engine().line(
          fmt::format("the folder's sub-file access time is not in range [{}]", walk.filters.timeRange));
      return false;
    }
    // The folder as a whole is in range: every entry passes the time filter.
    walk.filters.times = {};
    walk.filters.timeRange.clear();
  }
  if (!options.snapshot.empty()) {
    auto loaded = UploadSnapshot::Open(walk.engine().sink(), options.snapshot, false);
    if (!loaded) return Fail(TransferError::Of(loaded.error()));
    walk.useSnapshot(std::move(*loaded));
  }
  // Passing the root as the path too yields only the base: prefix "backup" and root "/x/root" give
  // "backup/root/", or "backup/" when flat.
  const std::string keyBase = uploadKeyFor(keyPrefix, root, root, options.flat);
  const std::string archiveBase =
      options.archiveDir.empty() ? "" : uploadKeyFor(options.archiveDir, root, root, options.flat);
  if (walk.engine().settings().memoryEconomicalScanForUpload || options.link) {
    walk.walk(root, keyBase, archiveBase);
  } else {
    walk.scan(root, keyBase, archiveBase);
  }
  if (auto failed = walk.takeScanError()) return Fail(*failed);
  return true;
}

// The walk keeps only a raw pointer to the bar, so the caller must hold the returned owner until
// the uploads are drained.
std::unique_ptr<progress::SingleBarChan> startUploadBar(UploadWalk& walk) {
  auto bar = progress::NewBar(walk.engine().settings().showProgressBar, walk.engine().counters());
  bar->SetBytes(true);
  bar->SetTemplate(R"({{bar . | speedBarColor}} {{percent . }} {{tps .}} {{cspeed . | speedColor}} {{counter . }} )"
                   R"({{counter . "stream"}} {{crtime . "stream" }})");
  // When questions are asked, the bar starts only in drainUploads, after the walk has put them
  // all.
  if (walk.filters.force) bar->Start();
  walk.bar = bar.get();
  walk.limiter = createRateLimiter(walk.engine().settings());
  return bar;
}

// Runs once the walk has returned, because only then are the file count and total size final.
void drainUploads(UploadWalk& walk, concurrent::Pool& jobs, progress::SingleBarChan& bar) {
  walk.engine().doLog(Level::INFO, fmt::format("Number of files to upload [{}], total size to upload [{}(B)]",
                                               walk.fileCount(), walk.totalSize()));
  walk.engine().counters().TotalCount = walk.fileCount();
  walk.engine().counters().TotalStream = walk.totalSize();
  bar.SetTotalCount(walk.progressUnits());
  if (!walk.filters.force) bar.Start();
  jobs.ShutDown();
  bar.WaitToFinished();
}

// A stop outranks the other results. Archived folders are cleaned up only after a run that was
// neither stopped nor aborted, and failed uploads are reported last.
Result<> afterUploads(UploadWalk& walk, const std::vector<std::string>& archived) {
  walk.closeSnapshots();
  if (auto stop = walk.stopped()) return Fail(*stop);
  if (walk.aborted()) {
    logScanAborted(walk.engine().sink());
  } else if (!archived.empty()) {
    cleanUpArchivedFolders(walk.engine().sink(), archived);
  }
  if (walk.failed() > 0) return Fail(UncompletedError());
  return {};
}

std::string uploadKeyFor(const std::string& keyPrefix, const std::string& root, const std::string& path, bool flat) {
  std::string key = keyPrefix.empty() || keyPrefix.ends_with("/") ? keyPrefix : keyPrefix + "/";
  if (!flat) key += lastElement(root) + "/";
  std::string base = root.ends_with("/") ? root : root + "/";
  // The slash ending the base keeps a sibling out: for root "/r", "/r/sub/x" adds "sub/x", while
  // "/rest" adds nothing. The root itself adds nothing either.
  if (path.size() > base.size() && path.starts_with(base)) key += path.substr(base.size());
  return key;
}

Result<> uploadDir(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                   const std::string& folder, const FolderUploadOptions& options) {
  concurrent::RoutinePool pool(std::max(options.jobs, 1), engine.settings().jobsCacheCount);
  UploadWalk walk(engine, bucket, options, pool);
  auto bar = startUploadBar(walk);
  const std::string root = trimmedRoot(folder);
  auto scanned = submitUploadTask(walk, keyPrefix, root, options);
  // Drained even when the scan failed, since files found before the failure may already be with
  // the workers.
  drainUploads(walk, pool, *bar);
  if (!scanned && walk.failed() == 0) {
    // Set-up failed (the snapshot): nothing was uploaded.
    walk.closeSnapshots();
    return Fail(scanned.error());
  }
  if (!scanned) {
    walk.closeSnapshots();
    const std::string failed = framework::texts::ListLocalFolderFailed(root, scanned.error().message);
    engine.doLog(Level::ERROR, failed);
    TransferError uncompleted = UncompletedError();
    uncompleted.shown = framework::texts::Error(failed);
    return Fail(std::move(uncompleted));
  }
  // The folder was out of range and not uploaded, so no archived root is passed for clean-up.
  if (!*scanned) return afterUploads(walk, {});
  return afterUploads(walk, options.archiveDir.empty() ? std::vector<std::string>{} : std::vector{root});
}

}  // namespace orvex::storagetool::transfer
