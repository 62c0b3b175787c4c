/*
 * Lists a local folder's entry names in one pass, closing the folder before any read error is
 * returned, so that a failed read yields no partial list.
 */
#include "storagetool/transfer/dir_names.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "storagetool/assist/paths.h"

namespace orvex::storagetool::transfer {

Result<std::vector<std::string>> readDirNames(const Sink& sink, const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return Fail(TransferError::Of(assist::SystemError("open", folder, errno)));
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it must
  // start at zero.
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  // Saved now because closedir may overwrite errno.
  const int readError = errno;
  if (::closedir(d) != 0)
    sink.doLog(Level::WARN, fmt::format("Failed to close file with error [{}]", std::strerror(errno)));
  if (readError != 0) return Fail(TransferError::Of(assist::SystemError("read", folder, readError)));
  return names;
}

}  // namespace orvex::storagetool::transfer
