// File operations of the transfer engines: links resolved, copies and
// renames with fallbacks, pre-sized files, searches, free space.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include <re2/re2.h>

#include "common/errors.h"

namespace orvex::storagetool::assist {

struct RealPath {
  std::string path;
  struct stat info {};
};

// The target a chain of symbolic links ends at, and its status. Relative
// targets resolve against the link's folder. Error: the system's, or "No
// such file or directory" for a chain that loops.
common::Result<RealPath> GetRealPath(std::string_view path);

// Copies `source` to `target` (folders created, file 0640) through a buffer
// of `bufferSize` bytes (4096 when 0 or less), syncing when asked. Errors:
// "oldpath:%s is a dir", "newpath:%s is a dir", the length check, the
// system's.
common::Result<> CopyFile(std::string_view source, std::string_view target, bool checkLength, int bufferSize,
                          bool sync);

// Renames, replacing the target when `overwrite`; across file systems it
// copies and removes the source.
common::Result<> RenameFile(std::string_view source, std::string_view target, bool overwrite, int bufferSize,
                            bool sync);

// A file of `size` bytes whose content was never written (0640).
common::Result<> QuickCreateFile(std::string_view path, int64_t size);

// Free bytes of the volume holding `path`.
common::Result<int64_t> GetAvailableDiskSpace(std::string_view path);

// Last-access time of a status, in whole seconds since 1970.
int64_t GetFileAccessTime(const struct stat& info);

// Every non-folder path under `root` in which `pattern` finds a match (the
// only finder there is, whatever its name says).
common::Result<std::vector<std::string>> FindFilesV2(std::string_view root, const re2::RE2& pattern);

// The folders under `root` (root first, lexical order), links to folders
// included. A walk error ends the list early without an error.
common::Result<std::vector<std::string>> FindDirsToDelete(std::string_view root);

// Hands each trimmed, non-empty line in which `pattern` matches (the match
// and its groups) to `callback`, until the end or `stop` becomes 1.
common::Result<> FindMatches(std::string_view path, const re2::RE2& pattern,
                             const std::function<void(const std::vector<std::string>&)>& callback,
                             const std::atomic<int32_t>& stop);

}  // namespace orvex::storagetool::assist
