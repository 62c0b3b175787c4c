/*
 * Decides from the typed ending and from what stands on disk whether a download target is a
 * folder.
 */
#include "storagetool/assist/download_target.h"

#include <sys/stat.h>

#include <fmt/format.h>

namespace orvex::storagetool::assist {

common::Result<bool> DownloadTargetIsFolder(std::string_view typed, const std::string& absolute, bool followLinks) {
  const bool typedAsFolder = typed.ends_with('/') || typed.ends_with('\\');
  struct stat st{};
  // "name/" reaches through a link as the system resolves it.
  const int looked = followLinks || typedAsFolder ? ::stat(absolute.c_str(), &st) : ::lstat(absolute.c_str(), &st);
  // A failed lookup counts as nothing standing there, whatever its cause, so the typed ending
  // alone decides; a followed link that leads nowhere ends here too.
  if (looked != 0) return typedAsFolder;
  if (S_ISDIR(st.st_mode)) return true;
  if (!typedAsFolder) return false;
  return common::Fail(common::CliErrorType{
      fmt::format("Cannot download to the folder [{}] due to a file with the same name exits", absolute)});
}

}  // namespace orvex::storagetool::assist
