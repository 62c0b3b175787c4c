// The scan of a folder upload: every entry met becomes an upload job (a
// file) or a folder-object job (a folder) on the job pool, while the scan
// goes on. One walk serves a whole folder upload or multi-source list.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storagetool/concurrent/pool.h"
#include "storagetool/progress/bar.h"
#include "storagetool/ratelimit/rate_limiter.h"
#include "storagetool/transfer/folder_upload_options.h"
#include "storagetool/transfer/upload_snapshot.h"

namespace orvex::storagetool::transfer {

class UploadWalk {
 public:
  UploadWalk(const Engine& engine, const std::string& bucket, const FolderUploadOptions& options,
             concurrent::Pool& jobs);

  // The filters in force; the folder-wide access-time rule may clear the
  // time range once it has passed.
  FolderFilters filters;
  // The one bar and limiter of every job (the bar's total is the progress
  // units); the limiter may be empty.
  progress::SingleBarChan* bar = nullptr;
  std::shared_ptr<ratelimit::RateLimiter> limiter;
  // The snapshot consulted and extended by the jobs; null without one.
  std::shared_ptr<UploadSnapshot> snapshot;
  // Makes `loaded` the snapshot of the entries met from now on. Jobs
  // handed over earlier keep recording into theirs until the end.
  void useSnapshot(std::unique_ptr<UploadSnapshot> loaded);
  // Closes every snapshot used; once every job has ended. Until then an
  // interrupt closes them, so the records written so far survive.
  void closeSnapshots();
  // Whether the command was aborted.
  bool aborted() const { return options_.aborted && options_.aborted(); }

  // The sequential walk of `dir`, whose entries are named `keyBase` + the
  // path below it: names sorted by byte, a sub-folder entered before the
  // next sibling, links followed with -link (a real folder already on the
  // walk's path is a cycle).
  void walk(const std::string& dir, const std::string& keyBase, const std::string& archiveBase);
  // The parallel scan of `dir` (never with -link): one scan task per folder
  // on a pool of one slot per processor; returns when every task has ended.
  // Read and status failures are recorded and kept as the first scan error.
  // Once the command is aborted no task hands out anything more.
  void scan(const std::string& dir, const std::string& keyBase, const std::string& archiveBase);

  // Hands over the upload of one file (a link: of its target).
  void file(const std::string& path, const std::string& key, const std::string& archive);
  // A failure of `path` (key `key`) before or during its job.
  void record(const std::string& path, const std::string& key, const Result<>& outcome);
  // An entry that failed before a job was made: counted, then recorded.
  void recordPrepareFailed(const std::string& path, const std::string& key, const TransferError& e);

  // A link cycle met with panicForSymbolicLinkCircle on: the walk stopped.
  std::optional<TransferError> stopped() const;
  // The first read or status failure of the last parallel scan, cleared.
  std::optional<TransferError> takeScanError();
  int64_t failed() const { return failed_.load(); }
  // Handed to jobs so far: files and folders (and entries that failed
  // before), the files' bytes, and the bar's units (a file its size or 1
  // when empty, 1 for anything else).
  int64_t fileCount() const { return fileCount_.load(); }
  int64_t totalSize() const { return totalSize_.load(); }
  int64_t progressUnits() const { return units_.load(); }
  const std::string& bucket() const { return bucket_; }
  const Engine& engine() const { return engine_; }

 private:
  // The engine of one entry, its warnings headed "<size>, <path> --> vlt://<bucket>/<key>".
  Engine forEntry(const std::string& path, const std::string& key, int64_t size) const;
  // One entry that is not a real folder (a file, a link, anything else),
  // `st` its own status. Links are followed into folders only with -link
  // in the sequential walk.
  void entry(const std::string& path, const std::string& key, const std::string& archive, const struct stat& st,
             bool sequential);
  void folder(const std::string& path, const std::string& key, const std::string& archive);
  // Whether a folder's own object is made: filters, then the question.
  bool takes(const std::string& path, const struct stat& st, bool isFolder);
  // A job's outcome to record; none when it was skipped as unchanged (told
  // through options.skipped).
  using Job = std::function<std::optional<Result<>>()>;
  void submit(Job job, const std::string& path, const std::string& key);
  // A file the snapshot finds unchanged: archived (with -arcDir), its bar
  // units sent, told as skipped.
  std::optional<Result<>> unchangedFile(const std::string& path, const std::string& key, const std::string& archive,
                                        const LocalFile& local);
  // The job of one file through options.uploadOne.
  std::optional<Result<>> fileByHook(const std::string& path, const std::string& key, const std::string& archive,
                                     const std::shared_ptr<UploadSnapshot>& snapshot);
  void keepScanError(const TransferError& e);
  // A path the parallel scan could not look at: recorded and kept.
  void scanFailed(const std::string& path, const std::string& key, const TransferError& e);
  void scanFolder(concurrent::Pool& scanPool, const std::string& dir, const std::string& keyBase,
                  const std::string& archiveBase);
  // Hands the scan of folder `dir` (key `key`) to the scan pool.
  void scanTask(concurrent::Pool& scanPool, const std::string& dir, const std::string& key,
                std::function<void()> body);

  const Engine& engine_;
  const std::string& bucket_;
  const FolderUploadOptions& options_;
  concurrent::Pool& jobs_;
  std::atomic<int64_t> failed_{0}, fileCount_{0}, totalSize_{0}, units_{0};
  std::vector<std::shared_ptr<UploadSnapshot>> used_;
  std::vector<int> closers_;  // interrupt closers of the snapshots used
  std::vector<std::string> onPath_;  // real folders from the top root to where the sequential walk stands
  mutable std::mutex mu_;            // guards stop_ and scanError_
  std::mutex askMu_;                 // one question at a time, also from scan threads
  std::optional<TransferError> stop_, scanError_;
};

}  // namespace orvex::storagetool::transfer
