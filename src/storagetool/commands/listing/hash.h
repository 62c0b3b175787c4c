// The `hash` command: prints the MD5 or CRC64 of a local file.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::listing {

extern const command::CommandSpec kHash;

}  // namespace orvex::storagetool::commands::listing
