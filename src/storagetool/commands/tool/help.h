// The `help` command: the usage page, or one command's help page.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const command::CommandSpec kHelp;

}  // namespace orvex::storagetool::commands::tool
