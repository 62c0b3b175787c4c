// The upload of a list of files and folders into one cloud folder: entries
// in list order on the calling thread, their jobs on one shared pool.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/text.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/transfer/upload_steps.h"

namespace orvex::storagetool::transfer {

namespace {

// At most this many entry errors are printed at the end.
constexpr int kMaxPrintedEntryErrors = 2;

class ListUpload {
 public:
  ListUpload(UploadWalk& walk, const std::string& keyPrefix, const FolderUploadOptions& options)
      : walk_(walk), keyPrefix_(keyPrefix), options_(options) {}

  // Hands over one entry; its error when it could not be (recorded once as
  // a failed task, except a scan error, whose entries recorded themselves).
  Result<> entry(const std::string& given);

  std::vector<std::string> archived;  // folders uploaded with -arcDir

 private:
  Result<> refused(const std::string& path, const std::string& message) {
    TransferError e = TransferError::Plain(message);
    walk_.recordPrepareFailed(path, keyPrefix_, e);
    return Fail(e);
  }
  Result<> folder(const std::string& path);

  UploadWalk& walk_;
  const std::string& keyPrefix_;
  const FolderUploadOptions& options_;
};

Result<> ListUpload::entry(const std::string& given) {
  const std::string path = assist::NormalizeFilePath(common::TrimSpace(given));
  auto statusFailed = [&](const std::string& of, int err) {
    return refused(path, fmt::format("Gte file [{}] status faied, [{}]", of,
                                     assist::SystemError("lstat", of, err).errMessage));
  };
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return statusFailed(path, errno);
  std::string local = path;  // what is read: a followed link's target
  if (S_ISLNK(st.st_mode)) {
    if (options_.link) {
      auto resolved = assist::GetRealPath(path);
      if (!resolved)
        return refused(path, fmt::format("Get real path for path [{}] failed, [{}]", path, resolved.error().errMessage));
      if (::stat(resolved->path.c_str(), &st) != 0) return statusFailed(resolved->path, errno);
      // A linked folder is walked through the link, which names its objects.
      if (!S_ISDIR(st.st_mode)) local = resolved->path;
    } else if (struct stat target{}; ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
      st = target;
    }
  }
  if (S_ISDIR(st.st_mode)) return folder(path);
  // A file named in the list is neither filtered nor asked about: the user
  // chose it. A followed link is named by its target.
  const std::string name = lastElement(local);
  walk_.file(local, keyPrefix_ + name, options_.archiveDir.empty() ? "" : options_.archiveDir + "/" + name);
  return {};
}

Result<> ListUpload::folder(const std::string& path) {
  if (!options_.recursive) return refused(path, fmt::format("Must pass -r to upload folder [{}]!", path));
  if (!options_.archiveDir.empty() && path == assist::NormalizeFilePath(options_.archiveDir))
    return refused(path, fmt::format("The folder [{}] to be uploaded and the archive dir are same!", path));
  const std::string root = trimmedRoot(path);
  walk_.engine().doLog(Level::INFO, fmt::format("Upload objects from local folder [{}] to cloud folder [{}] in the "
                                                "bucket [{}]",
                                                root, keyPrefix_, walk_.bucket()));
  auto scanned = submitUploadTask(walk_, keyPrefix_, root, options_);
  if (!scanned) {
    walk_.engine().doLog(Level::ERROR,
                         fmt::format("List local files in folder [{}] failed, {}", root, scanned.error().message));
    return Fail(scanned.error());
  }
  if (*scanned && !options_.archiveDir.empty()) archived.push_back(root);
  return {};
}

}  // namespace

Result<> uploadMultiFilesOrFolders(const Engine& engine, const std::string& bucket, const std::string& keyPrefix,
                                   const std::vector<std::string>& list, const FolderUploadOptions& options) {
  concurrent::RoutinePool pool(std::max(options.jobs, 1), engine.settings().jobsCacheCount);
  UploadWalk walk(engine, bucket, options, pool);
  auto bar = startUploadBar(walk);
  ListUpload upload(walk, keyPrefix, options);
  std::vector<TransferError> kept;
  int failedEntries = 0;
  for (const std::string& entry : list) {
    if (walk.stopped()) break;
    if (auto handed = upload.entry(entry); !handed) {
      if (int(kept.size()) < kMaxPrintedEntryErrors) kept.push_back(handed.error());
      ++failedEntries;
    }
  }
  drainUploads(walk, pool, *bar);
  auto done = afterUploads(walk, upload.archived);
  if (failedEntries == 0) return done;
  TransferError failure = done ? UncompletedError() : done.error();
  std::vector<std::string> shown;
  for (const TransferError& e : kept) shown.push_back(framework::texts::Error(assist::TerminalText(e.message)));
  if (failedEntries > kMaxPrintedEntryErrors) {
    // Ends with an empty line.
    shown.push_back(fmt::format("Upload file list failed large than max print size [{}]. Please checkout the failed "
                                "records file to lookup all failed message.\n",
                                kMaxPrintedEntryErrors));
  }
  failure.shown = common::Join(shown, "\n");
  return Fail(std::move(failure));
}

}  // namespace orvex::storagetool::transfer
