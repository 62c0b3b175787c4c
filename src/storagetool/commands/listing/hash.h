// The `hash` command: prints the MD5 or CRC64 of a local file.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::listing {

extern const framework::CommandSpec kHash;

}  // namespace orvex::storagetool::commands::listing
