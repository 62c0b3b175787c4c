// The `update` command: replaces the tool by the newest released version.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const command::CommandSpec kUpdate;

}  // namespace orvex::storagetool::commands::tool
