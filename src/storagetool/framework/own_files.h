// The tool's own files hold its keys and its log: another user who owns one
// of them, or may write to it or to the folder that holds it, could read the
// keys, swap them for their own or plant a link where the log is appended.
// Such a file or folder is refused before anything is read from it or
// written into it, as the client's configuration folder is.
#pragma once

#include <string>

#include "common/errors.h"

namespace orvex::storagetool::framework {

// None when `path` is missing, is not a regular file (the reader says what
// it is), or is the running user's (or root's) and neither its group nor
// others may write to it. Otherwise the refusal naming it and the chmod to
// run ("The configuration file [%s] belongs to another user ...", "Other
// users may write to the configuration file [%s] (mode %s) ...").
common::Result<> CheckOwnConfigFile(const std::string& path);

// The same rule for a folder ("The folder [%s] ..."); none when missing or
// not a folder. A folder of one's own at 0750 passes.
common::Result<> CheckOwnFolder(const std::string& path);

// The configuration file in use and the folders of its key files, by
// CheckOwnConfigFile and CheckOwnFolder.
common::Result<> CheckOwnConfigFiles();

// Makes the folder of each configured log (utilLogPath, sdkLogPath) when
// missing and refuses one that CheckOwnFolder refuses.
common::Result<> PrepareLogFolders();

}  // namespace orvex::storagetool::framework
