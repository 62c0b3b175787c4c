#include "storagetool/transfer/upload_walk.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/dir_names.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/upload_names.h"

namespace orvex::storagetool::transfer {

namespace {

Result<std::vector<std::string>> sortedNames(const Sink& sink, const std::string& folder) {
  auto names = readDirNames(sink, folder);
  if (names) std::sort(names->begin(), names->end());
  return names;
}

std::string below(const std::string& base, const std::string& name) { return base.empty() ? "" : base + name; }

}  // namespace

UploadWalk::UploadWalk(const Engine& engine, const std::string& bucket, const FolderUploadOptions& options,
                       concurrent::Pool& jobs)
    : filters(options.filters), engine_(engine), bucket_(bucket), options_(options), jobs_(jobs) {}

void UploadWalk::useSnapshot(std::unique_ptr<UploadSnapshot> loaded) {
  snapshot = std::move(loaded);
  used_.push_back(snapshot);
  if (const Sink& sink = engine_.sink(); sink.addInterruptCloser) {
    closers_.push_back(sink.addInterruptCloser([s = snapshot] { s->close(); }));
  }
}

void UploadWalk::closeSnapshots() {
  if (const Sink& sink = engine_.sink(); sink.removeInterruptCloser) {
    for (int id : closers_) sink.removeInterruptCloser(id);
  }
  closers_.clear();
  for (const auto& s : used_) s->close();
}

std::optional<TransferError> UploadWalk::stopped() const {
  std::lock_guard lock(mu_);
  return stop_;
}

std::optional<TransferError> UploadWalk::takeScanError() {
  std::lock_guard lock(mu_);
  return std::exchange(scanError_, std::nullopt);
}

void UploadWalk::keepScanError(const TransferError& e) {
  std::lock_guard lock(mu_);
  if (!scanError_) scanError_ = e;
}

bool UploadWalk::takes(const std::string& path, const struct stat& st, bool isFolder) {
  // No folder objects: nothing to filter, nothing to ask.
  if (isFolder && options_.disableDirObject) return false;
  const int64_t seconds = filters.accessTime ? assist::GetFileAccessTime(st) : st.st_mtim.tv_sec;
  if (!filters.takesLocal(path, seconds, isFolder)) return false;
  std::lock_guard lock(askMu_);
  return filters.confirmed(fmt::format("Do you want upload {} [{}] to bucket [{}] ? Please input (y/n) to confirm:",
                                       isFolder ? "folder" : "file", path, bucket_));
}

void UploadWalk::record(const std::string& path, const std::string& key, const Result<>& outcome) {
  if (!outcome) {
    failed_ += 1;
    engine_.doLog(Level::ERROR, fmt::format("Error happened when dealing with file path [{}], error message [{}]", path,
                                            outcome.error().message));
  }
  if (options_.report) options_.report(path, key, outcome);
}

void UploadWalk::recordPrepareFailed(const std::string& path, const std::string& key, const TransferError& e) {
  units_ += 1;
  fileCount_ += 1;
  record(path, key, Fail(e));
}

void UploadWalk::submit(Job job, const std::string& path, const std::string& key) {
  auto submitted = jobs_.Submit([this, job = std::move(job), path, key]() -> std::any {
    concurrent::RunCatching([&] {
      if (auto outcome = job()) record(path, key, *outcome);
    }, [&](const std::string& failure) { record(path, key, Fail(TransferError::Plain(failure))); });
    return {};
  });
  if (!submitted) record(path, key, Fail(TransferError::Of(submitted.error())));
}

void UploadWalk::file(const std::string& path, const std::string& key, const std::string& archive) {
  // A link counts by its target, as it is uploaded.
  struct stat st{};
  const int64_t size = ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
  totalSize_ += size;
  units_ += size > 0 ? size : 1;
  fileCount_ += 1;
  submit(
      [this, path, key, archive, snapshot = snapshot]() -> std::optional<Result<>> {
        if (options_.uploadOne) return fileByHook(path, key, archive, snapshot);
        // Queued before the batch was aborted: recorded, never sent.
        if (aborted()) return Result<>(Fail(AbortError()));
        if (auto named = requireUtf8Key(path, key); !named) return named;
        // A link is judged by its target: its size and its changes. The
        // modification second is read before the upload, so a file changed
        // meanwhile counts as changed next time.
        auto local = statLocalFile(path);
        if (!local) return Result<>(Fail(local.error()));
        if (snapshot && !snapshot->changed(path, local->modifiedSecond))
          return unchangedFile(path, key, archive, *local);
        const Engine engine = forEntry(path, key, local->size);
        auto up = takesMultipart(engine, local->size)
                      ? uploadBigFile(engine, bucket_, key, *local, options_.attributes, bar, limiter)
                      : uploadSmallFile(engine, bucket_, key, *local, options_.attributes, bar, limiter);
        if (!up) return Result<>(Fail(up.error()));
        if (bar && local->size == 0) bar->Send64(1);
        if (snapshot) snapshot->record(path, local->modifiedSecond);
        if (archive.empty()) return Result<>();
        engine_.doLog(Level::INFO, fmt::format("Start archive file [{}]", path));
        return archiveFileCommit(engine, bucket_, key, archive, *local, true);
      },
      path, key);
}

Engine UploadWalk::forEntry(const std::string& path, const std::string& key, int64_t size) const {
  return engine_.forObject(
      fmt::format("{}, {} --> vlt://{}/{}", engine_.settings().sizeText(size), path, bucket_, key));
}

std::optional<Result<>> UploadWalk::unchangedFile(const std::string& path, const std::string& key,
                                                  const std::string& archive, const LocalFile& local) {
  if (!archive.empty()) {
    const Engine engine = forEntry(path, key, local.size);
    engine_.doLog(Level::INFO, fmt::format("Source is not change, start archive file [{}]", path));
    if (auto archived = archiveFileCommit(engine, bucket_, key, archive, local, true); !archived)
      return Result<>(archived);
  }
  if (bar) bar->Send64(local.size > 0 ? local.size : 1);
  if (options_.skipped) options_.skipped(path, key, local.size);
  return std::nullopt;
}

std::optional<Result<>> UploadWalk::fileByHook(const std::string& path, const std::string& key,
                                               const std::string& archive,
                                               const std::shared_ptr<UploadSnapshot>& snapshot) {
  auto local = statLocalFile(path);
  // A file that cannot be read goes on to fail, and be recorded, as an upload.
  const LocalFile file = local ? *local : LocalFile{path, 0, 0};
  if (local && !aborted() && snapshot && !snapshot->changed(path, local->modifiedSecond))
    return unchangedFile(path, key, archive, *local);
  const MemberOutcome result = options_.uploadOne(key, archive, file, bar, limiter);
  if (result == MemberOutcome::Failed) failed_ += 1;
  // An empty file moved no byte: its one step.
  if (result == MemberOutcome::Done && bar && file.size == 0) bar->Send64(1);
  if (result == MemberOutcome::Done && snapshot && local) snapshot->record(path, local->modifiedSecond);
  return std::nullopt;
}

void UploadWalk::folder(const std::string& path, const std::string& key, const std::string& archive) {
  if (options_.disableDirObject) return;
  if (key.empty() || key == "/") return;  // the root of a flat upload into the bucket root
  units_ += 1;
  fileCount_ += 1;
  submit(
      [this, path, key, archive, snapshot = snapshot]() -> std::optional<Result<>> {
        if (aborted() && !options_.uploadFolderOne) return Result<>(Fail(AbortError()));
        struct stat st{};
        const bool seen = ::stat(path.c_str(), &st) == 0;
        // A folder the snapshot cannot examine counts as changed.
        if (snapshot && !seen)
          engine_.doLog(Level::ERROR,
                        fmt::format("stat file failed, {}", assist::SystemError("stat", path, errno).errMessage));
        if (snapshot && seen && !aborted() && !snapshot->changed(path, st.st_mtim.tv_sec)) {
          if (bar) bar->Send64(1);
          if (options_.skipped) options_.skipped(path, key, 0);
          return std::nullopt;
        }
        if (options_.uploadFolderOne) {
          const MemberOutcome result = options_.uploadFolderOne(path, key, archive, bar);
          if (result == MemberOutcome::Failed) failed_ += 1;
          if (result == MemberOutcome::Done && snapshot && seen) snapshot->record(path, st.st_mtim.tv_sec);
          return std::nullopt;
        }
        if (auto named = requireUtf8Key(path, key); !named) return named;
        auto up = uploadFolder(engine_, bucket_, key, options_.attributes);
        if (!up) return Result<>(Fail(up.error()));
        if (bar) bar->Send64(1);
        if (snapshot && seen) snapshot->record(path, st.st_mtim.tv_sec);
        if (!archive.empty()) {
          engine_.doLog(Level::INFO, fmt::format("Start archive folder [{}]", path));
          archiveFolderCommit(forEntry(path, key, 0), archive, path);
        }
        return Result<>();
      },
      path, key);
}

void UploadWalk::entry(const std::string& path, const std::string& key, const std::string& archive,
                       const struct stat& st, bool sequential) {
  if (!S_ISLNK(st.st_mode)) {
    if (takes(path, st, false)) file(path, key, archive);
    return;
  }
  struct stat target{};
  const bool reached = ::stat(path.c_str(), &target) == 0;
  const bool toFolder = reached && S_ISDIR(target.st_mode);
  if (!toFolder) {
    // A dangling link goes on to fail as an upload.
    if (reached && !takes(path, target, false)) return;
    if (options_.link && reached) {
      // Followed: named by the link, read (and remembered) by its real path.
      auto resolved = assist::GetRealPath(path);
      if (!resolved) return recordPrepareFailed(path, key, TransferError::Of(resolved.error()));
      return file(resolved->path, key, archive);
    }
    return file(path, key, archive);
  }
  if (!options_.link || !sequential) {
    // Not followed: the folder object only.
    if (takes(path, target, true)) folder(path, key + "/", below(archive, "/"));
    return;
  }
  auto resolved = assist::GetRealPath(path);
  if (!resolved) return recordPrepareFailed(path, key, TransferError::Of(resolved.error()));
  if (std::find(onPath_.begin(), onPath_.end(), resolved->path) != onPath_.end()) {
    auto cycle = TransferError::Plain(fmt::format("the symbolic-link folder [{}] --> [{}] result in a circle with "
                                                  "folder [{}]",
                                                  path, resolved->path, onPath_.front()));
    recordPrepareFailed(path, key, cycle);
    if (engine_.settings().panicForSymbolicLinkCircle) {
      std::lock_guard lock(mu_);
      stop_ = cycle;
    }
    return;
  }
  walk(resolved->path, key + "/", below(archive, "/"));
}

void UploadWalk::walk(const std::string& dir, const std::string& keyBase, const std::string& archiveBase) {
  std::string real = assist::NormalizeFilePath(dir);
  if (auto resolved = assist::GetRealPath(dir); resolved) real = resolved->path;
  onPath_.push_back(real);
  // A refused folder loses its folder object only: the walk still enters it.
  if (struct stat own{}; ::stat(dir.c_str(), &own) != 0 || takes(dir, own, true)) folder(dir, keyBase, archiveBase);
  auto names = sortedNames(engine_.sink(), dir);
  if (!names) {
    recordPrepareFailed(dir, keyBase, names.error());
    onPath_.pop_back();
    return;
  }
  for (const std::string& name : *names) {
    if (stopped()) break;
    const std::string path = dir + "/" + name;
    const std::string key = keyBase + name;
    const std::string archive = below(archiveBase, name);
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
      recordPrepareFailed(path, key, TransferError::Of(assist::SystemError("stat", path, errno)));
      continue;
    }
    if (S_ISDIR(st.st_mode)) walk(path, key + "/", below(archive, "/"));
    else entry(path, key, archive, st, true);
  }
  onPath_.pop_back();
}

}  // namespace orvex::storagetool::transfer
