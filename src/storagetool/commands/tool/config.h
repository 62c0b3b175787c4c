// The `config` command: writes the endpoint and the encrypted credentials
// into the configuration file, from options or asked one by one.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const framework::CommandSpec kConfig;

}  // namespace orvex::storagetool::commands::tool
