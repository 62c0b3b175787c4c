// Finding a program by the system's command search rules.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// The program `name` names, as the shell finds it: a name holding "/" is
// used as it stands, any other is looked for in each folder of PATH in turn
// (an empty entry is the current folder). Only an executable regular file
// counts. Error: "<name>: executable file not found in $PATH", or the
// system's reason for a name holding "/".
common::Result<std::string> LookPath(std::string_view name);

// The absolute path of the program `name` (LookPath). When it is not found:
// the absolute path of `name` if something exists there. Error: "fail to
// get abs path, err: %s" (nothing there); a caller may go on with `name`.
common::Result<std::string> GetOsPath(std::string_view name);

}  // namespace orvex::storagetool::assist
