// The `update` command: replaces the tool by the newest released version.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const framework::CommandSpec kUpdate;

}  // namespace orvex::storagetool::commands::tool
