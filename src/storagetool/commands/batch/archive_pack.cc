#include "storagetool/commands/batch/archive_pack.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "storagetool/assist/zip_entries.h"
#include "storagetool/concurrent/pool.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::batch {
namespace {

bool IsFolderEntry(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void countDone(ArchiveWalk& walk) {
  walk.bar.Send(1);
  walk.counters.SucceedCount += 1;
  walk.counters.FinishedCount += 1;
}

void countFailed(ArchiveWalk& walk) {
  walk.items += 1;
  walk.counters.FailedCount += 1;
}

// Packs one log file. Opened non-blocking, so a named pipe cannot stall the
// worker; anything but a regular file cannot be packed. Nor is one whose
// packing throws (out of memory, say): the archive is then not whole, and
// the failure's text has nowhere to go while the tool log, which is being
// packed, stays closed.
bool packFile(const std::string& path, const std::string& prefix, util::ZipWriter& zip) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool packed = false;
  concurrent::RunCatching(
      [&] {
        struct stat st {};
        packed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && assist::DoCompress(fd, path, prefix, zip);
      },
      [](const std::string&) {});
  ::close(fd);
  return packed;
}

}  // namespace

void doCompress(const std::string& path, const std::string& prefix, ArchiveWalk& walk) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A log file or folder that has gone, or a dangling link: not in the zip.
    countFailed(walk);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    // A link to a folder below a log folder could lead back up: only the
    // log folder itself is followed.
    if (!prefix.empty() && !IsFolderEntry(path)) return;
    walk.items += 1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0) {
      walk.counters.FailedCount += 1;
      return;
    }
    if (doCompressFolder(fd, path, prefix, walk)) {
      countDone(walk);
    } else {
      walk.counters.FailedCount += 1;
    }
    ::close(fd);
    return;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.find(walk.pattern) == std::string::npos) return;
  walk.items += 1;
  // Opened by the worker, one at a time: files held open in the queue
  // would run out of descriptors on a large log folder.
  walk.pool.ExecuteFunc([path, prefix, &walk] {
    if (packFile(path, prefix, walk.zip)) {
      countDone(walk);
    } else {
      walk.counters.FailedCount += 1;
    }
  });
}

bool doCompressFolder(int fd, const std::string& path, const std::string& prefix, ArchiveWalk& walk) {
  const std::string own = std::filesystem::path(path).filename().string();
  const std::string inner = prefix.empty() ? own : prefix + "/" + own;
  // Read through a duplicate: closedir must not close the caller's fd.
  const int copy = ::dup(fd);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return false;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const bool listed = errno == 0;
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string child = path + "/" + name;
    if (IsFolderEntry(child) || name.find(walk.pattern) != std::string::npos) doCompress(child, inner, walk);
  }
  return listed;
}

}  // namespace orvex::storagetool::commands::batch
