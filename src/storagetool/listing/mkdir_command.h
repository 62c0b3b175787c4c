// The `mkdir` command: a folder path in a bucket (one request in a
// file-system bucket, one folder object per level elsewhere) or in the local
// file system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initMkdir();

// The folder keys of each level of `key`: "a/b/c" and "a/b/c/" give "a/",
// "a/b/", "a/b/c/"; an empty element is a level of its own.
std::vector<std::string> folderLevels(std::string key);

}  // namespace orvex::storagetool::listing
