// A local upload source as cp and sync take it: the path itself, or with
// -link the end of its chain of symbolic links.
#pragma once

#include <sys/stat.h>

#include <string>

#include "common/errors.h"

namespace orvex::storagetool::commands::transfers {

struct UploadSource {
  std::string path;            // what is read: the source, or its real path with -link
  struct stat info {};         // of what `path` leads to
  std::string relativeFolder;  // a linked folder's own name and "/" (empty with `flat`)
  bool linkedFolder = false;   // -link led to a folder
};

// `absolute` as an upload source. Without `link` the path stays as it is
// with its target's status (a link to a folder is walked as the folder).
// With `link` the chain is followed to its end. Error: the system's text
// ("stat %s: no such file or directory" for a missing source, the
// resolution's for a broken chain); the callers end with FileNotFoundError.
common::Result<UploadSource> resolveUploadSource(const std::string& absolute, bool link, bool flat);

// The last element of a local folder path followed by "/" ("\" read as
// "/", one closing "/" ignored); empty for a path without "/".
std::string getRelativeFolder(std::string path);

}  // namespace orvex::storagetool::commands::transfers
