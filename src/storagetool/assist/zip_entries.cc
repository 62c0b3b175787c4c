/*
 * Adds one open file or folder to a zip, under a name built from its path and a prefix.
 */
#include "storagetool/assist/zip_entries.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "storagetool/assist/paths.h"

namespace orvex::storagetool::assist {

common::Result<int64_t> DoCompress(int fd, std::string_view path, std::string_view prefix, util::ZipWriter& zip) {
  struct stat st {};
  // Asks the descriptor, not the path, so the status belongs to the file that is open even if the
  // name has since moved.
  if (::fstat(fd, &st) != 0) return common::Fail(SystemError("stat", path, errno));
  // With a slash at its end, "logs/" would have an empty filename; a lone "/" is kept.
  std::string_view trimmed = path;
  while (trimmed.size() > 1 && trimmed.ends_with('/')) trimmed.remove_suffix(1);
  const std::string base = std::filesystem::path(trimmed).filename().string();
  const std::string name = prefix.empty() ? base : std::string(prefix) + "/" + base;
  if (S_ISDIR(st.st_mode)) {
    if (auto r = zip.AddFolder(name, st.st_mtime, st.st_mode); !r) return common::Fail(r.error());
    return 0;
  }
  return zip.Add(name, fd, st.st_size, st.st_mtime, st.st_mode);
}

}  // namespace orvex::storagetool::assist
