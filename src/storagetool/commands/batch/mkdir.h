// The `mkdir` command: folders in a bucket (at once where the bucket
// supports POSIX, one folder object per level elsewhere) or in the local
// file system.
#pragma once

#include <string>
#include <vector>

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kMkdir;

// The folder objects of `key`, one per level: "a/b" gives "a/", "a/b/".
std::vector<std::string> folderLevels(std::string key);

}  // namespace orvex::storagetool::commands::batch
