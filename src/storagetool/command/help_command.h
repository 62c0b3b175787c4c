// `help` prints the usage page or one command's help page; `version` the
// tool's and the storage library's versions and the platform.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initHelp();
std::shared_ptr<Command> initVersion();

// The operating-system and architecture words `version` prints ("linux",
// "amd64").
const char* OperatingSystemName();
const char* ArchitectureName();

}  // namespace orvex::storagetool::command
