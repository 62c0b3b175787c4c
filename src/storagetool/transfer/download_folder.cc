// The download of a folder object: a local folder, no request.
#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/paths.h"
#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::transfer {

// stat follows links, so a link to a folder is accepted as that folder. When stat fails for
// whatever reason, MkdirAll is tried and its error is the one reported.
Result<DownloadOutcome> downloadFolderObject(const std::string& path, progress::SingleBarChan* bar) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode))
      return Fail(TransferError::Plain(fmt::format("Cannot create the folder [{}] due to a same file exits", path)));
  } else if (auto made = assist::MkdirAll(path, 0777); !made) {
    return Fail(TransferError::Of(made.error()));
  }
  // Reached only on success; a refused folder does not move the bar.
  if (bar) bar->Send64(1);
  return DownloadOutcome{};
}

}  // namespace orvex::storagetool::transfer
