/*
 * Moves an uploaded file into the archive by copying it and then unlinking the source, with a stat
 * before and after the copy to see that it still matches the upload. Folders take two steps: one
 * method makes the counterpart in the archive, another removes source folders once the files have
 * left them. Failures on the way become warnings and leave the source in place; only a changed
 * source is returned as an error.
 */
#include "storagetool/transfer/archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "storagetool/assist/files.h"
#include "storagetool/assist/hint.h"
#include "storagetool/assist/paths.h"

namespace orvex::storagetool::transfer {

namespace {

// With `follow` a link stands for its target, without it for itself. On failure errno is still
// set, and the callers put it into their warning.
bool statOf(const std::string& path, bool follow, struct stat& st) {
  return (follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
}

// A file of 100 bytes touched 30 seconds after its upload keeps its size but fails on the second.
bool consistent(const struct stat& st, const LocalFile& uploaded) {
  return st.st_mtim.tv_sec == uploaded.modifiedSecond && st.st_size == uploaded.size;
}

}  // namespace

Result<> archiveFileCommit(const Engine& engine, const std::string& bucket, const std::string& key,
                           const std::string& archivePath, const LocalFile& uploaded, bool followLinks) {
  const std::string& source = uploaded.path;
  // Returns success, so a file that could not be archived does not turn its finished upload into a
  // failed one.
  auto warn = [&](const std::string& cause) -> Result<> {
    engine.warn(fmt::format("Archive file {} --> {} failed due to {}", source, archivePath, cause));
    return {};
  };
  auto changed = [&]() -> Result<> {
    deleteObjectQuietly(engine, bucket, key);
    return Fail(TransferError::Plain(fmt::format("Try to archive file but source file [{}] changed", source),
                                     FailureKind::SourceChanged));
  };
  struct stat st{};
  if (!statOf(source, followLinks, st)) return warn(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return warn("The source is not a file");
  if (!consistent(st, uploaded)) return changed();
  // Copying a file onto itself and then deleting it would lose it, and so
  // would a second source archived onto the first one's copy.
  if (assist::NormalizeFilePath(archivePath) == assist::NormalizeFilePath(source)) return warn("the archive path is the source itself");
  struct stat target{};
  // stat follows links, so a hard link or symlink to the source shows the source's device and
  // inode even though the two paths differ as text.
  if (::stat(archivePath.c_str(), &target) == 0) {
    if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return warn("the archive path is the source itself");
    return warn("the archive path already exists");
  }
  const int bufferSize = static_cast<int>(engine.settings().writeBufferIoSize);
  if (auto copied = assist::CopyFile(source, archivePath, true, bufferSize, false); !copied)
    return warn(copied.error().Error());
  // The source may have been written to while it was being copied, so it is checked again before
  // anything is deleted.
  if (!statOf(source, followLinks, st)) return warn(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return warn("The source is not a file");
  if (!consistent(st, uploaded)) {
    // Nothing was at the archive path before the copy, so this takes away only the copy just made.
    if (::unlink(archivePath.c_str()) != 0)
      engine.doLog(Level::WARN, fmt::format("Delete file [{}] failed due to [{}]", archivePath, std::strerror(errno)));
    return changed();
  }
  if (::unlink(source.c_str()) != 0) return warn(std::strerror(errno));
  engine.doLog(Level::INFO, fmt::format("Archive file {} --> {} succeed", source, archivePath));
  return {};
}

void archiveFolderCommit(const Engine& engine, const std::string& archivePath, const std::string& folder) {
  auto warn = [&](const std::string& cause) {
    engine.warn(fmt::format("Archive folder {} --> {} failed due to {}", folder, archivePath, cause));
  };
  struct stat st{};
  // lstat does not follow links: a symlink to a folder ends in the warning below.
  if (::lstat(folder.c_str(), &st) != 0) return warn(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return warn("The source is not a folder");
  if (auto made = assist::MkdirAll(assist::NormalizeFilePath(archivePath), 0777); !made) return warn(made.error().Error());
  engine.doLog(Level::INFO, fmt::format("Archive folder {} --> {} succeed", folder, archivePath));
}

int cleanUpArchivedFolders(const Sink& sink, const std::vector<std::string>& folders) {
  std::atomic<int> removed{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&removed] {
    const int n = removed.load();
    return fmt::format("Waitting for clean up archive surplus {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    // A folder that cannot be searched adds no paths, and the others are still cleaned.
    auto found = assist::FindDirsToDelete(folder);
    if (found) paths.insert(paths.end(), found->begin(), found->end());
  }
  // A parent is a prefix of its children and sorts before them, so walking backwards removes
  // "/a/b" before "/a", which must be empty by then.
  std::sort(paths.begin(), paths.end());
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    if (::remove(it->c_str()) != 0) {
      sink.doLog(Level::INFO, fmt::format("Delete folder [{}] failed due to {}", *it, std::strerror(errno)));
      continue;
    }
    removed += 1;
    sink.doLog(Level::INFO, fmt::format("Delete folder [{}] succeed", *it));
  }
  // The message function holds a reference to `removed`, so the hint ends before that goes out of
  // scope.
  hint.End();
  return removed.load();
}

}  // namespace orvex::storagetool::transfer
