// The `help` command: the usage page, or one command's help page.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const framework::CommandSpec kHelp;

}  // namespace orvex::storagetool::commands::tool
