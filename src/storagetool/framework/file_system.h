// The local files a run touches: what is at a path, folders made, entries
// removed and renamed, files opened, and whole files read and written (a
// write goes to a temporary file renamed over the old one, which stays whole
// on failure). The disk's is the production one; a test hands the run an
// in-memory one (run_context_test_support.h).
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::framework {

struct FileInfo {
  bool isFolder = false;
  int64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // What is at `path` (a symbolic link followed); nullopt when nothing is,
  // or it cannot be looked at.
  virtual std::optional<FileInfo> stat(std::string_view path) const = 0;
  // The folder and its missing parents (util::MakeDirIfNotExist's error).
  virtual common::Result<> makeFolders(std::string_view path) = 0;
  // The entry and everything below it; nothing for a missing one.
  virtual common::Result<> remove(std::string_view path) = 0;
  // A missing `from` is no error and does nothing.
  virtual common::Result<> rename(std::string_view from, std::string_view to) = 0;
  virtual common::Result<std::unique_ptr<std::istream>> openForReading(std::string_view path) = 0;
  // A new or emptied file; what is written is there once the stream is gone.
  virtual common::Result<std::unique_ptr<std::ostream>> openForWriting(std::string_view path) = 0;
  virtual common::Result<std::string> readFile(std::string_view path) = 0;
  // Replaces the file whole, or leaves the old one as it was.
  virtual common::Result<> writeFile(std::string_view path, std::string_view bytes) = 0;

  bool exists(std::string_view path) const { return stat(path).has_value(); }
  bool isFolder(std::string_view path) const {
    auto info = stat(path);
    return info && info->isFolder;
  }
};

// The local disk, through util/files.
FileSystem& DiskFiles();

}  // namespace orvex::storagetool::framework
