/*
 * Walks a log folder and packs the files whose names contain the pattern. doCompress and
 * doCompressFolder call each other down the tree on the calling thread, while the packing of each
 * file is handed to the pool. The ArchiveWalk they share carries the zip, the pool, the bar, the
 * pattern and the item count, and must outlive the queued tasks.
 */
#include "storagetool/batch/archive_pack.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "storagetool/assist/zip_entries.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::batch {
namespace {

// lstat does not follow links, so a link to a folder gives false, as does a path that cannot be
// read.
bool IsFolderEntry(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void countDone(progress::SingleBarChan& bar) {
  bar.Send(1);
  progress::Counters().SucceedCount += 1;
  progress::Counters().FinishedCount += 1;
}

}  // namespace

void doCompress(const std::string& path, const std::string& prefix, ArchiveWalk& walk) {
  // Non-blocking so a named pipe among the logs cannot stall the walk.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    // A link to a folder below a log folder could lead back up: only the
    // log folder itself is followed.
    if (!prefix.empty() && !IsFolderEntry(path)) {
      ::close(fd);
      return;
    }
    // The folder counts as an item of its own and is marked done once its files are queued, which
    // may be before they are packed.
    walk.items += 1;
    doCompressFolder(fd, path, prefix, walk);
    countDone(walk.bar);
    ::close(fd);
    return;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  // The pattern may stand anywhere in the name, so "vltutil.log" also takes "vltutil.log.1".
  if (!S_ISREG(st.st_mode) || name.find(walk.pattern) == std::string::npos) {
    ::close(fd);
    return;
  }
  walk.items += 1;
  // The task owns fd from here on and closes it after success or failure. Path and prefix are
  // copied because the caller's strings may be gone when it runs; walk is held by reference.
  walk.pool.ExecuteFunc([fd, path, prefix, &walk] {
    if (assist::DoCompress(fd, path, prefix, walk.zip)) {
      countDone(walk.bar);
    } else {
      progress::Counters().FailedCount += 1;
    }
    ::close(fd);
  });
}

void doCompressFolder(int fd, const std::string& path, const std::string& prefix, ArchiveWalk& walk) {
  const std::string own = std::filesystem::path(path).filename().string();
  // Folder "b" under prefix "logs" gives "logs/b" for its children.
  const std::string inner = prefix.empty() ? own : prefix + "/" + own;
  // Read through a duplicate: closedir must not close the caller's fd.
  const int copy = ::dup(fd);
  if (copy < 0) return;
  // On success the stream owns the duplicate and closedir closes it; on failure it must be closed
  // by hand.
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes the walk, and the order in which files are queued,
  // repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string child = path + "/" + name;
    // Folders are entered whatever their name, since matching files may lie deeper.
    if (IsFolderEntry(child) || name.find(walk.pattern) != std::string::npos) doCompress(child, inner, walk);
  }
}

}  // namespace orvex::storagetool::batch
