#include "storagetool/commands/transfers/upload_source.h"

#include <fmt/format.h>

#include <algorithm>

#include "storagetool/assist/files.h"

namespace orvex::storagetool::commands::transfers {

std::string getRelativeFolder(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.ends_with("/")) path.pop_back();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(slash + 1) + "/";
}

common::Result<UploadSource> resolveUploadSource(const std::string& absolute, bool link, bool flat) {
  UploadSource source{absolute, {}, "", false};
  if (::lstat(absolute.c_str(), &source.info) != 0) {
    return common::Fail(common::CliErrorType{fmt::format("stat {}: no such file or directory", absolute)});
  }
  if (!S_ISLNK(source.info.st_mode)) return source;
  if (!link) {
    // The bytes read are the target's, so its size and times count.
    if (::stat(absolute.c_str(), &source.info) != 0) {
      return common::Fail(common::CliErrorType{fmt::format("stat {}: no such file or directory", absolute)});
    }
    return source;
  }
  auto real = assist::GetRealPath(absolute);
  if (!real) return common::Fail(real.error());
  source.path = real->path;
  source.info = real->info;
  if (S_ISDIR(source.info.st_mode)) {
    source.linkedFolder = true;
    if (!flat) source.relativeFolder = getRelativeFolder(absolute);
  }
  return source;
}

}  // namespace orvex::storagetool::commands::transfers
