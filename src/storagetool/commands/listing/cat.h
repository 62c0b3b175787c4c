// The `cat` command: prints an object of at most 10 MiB to standard output.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::listing {

extern const command::CommandSpec kCat;

}  // namespace orvex::storagetool::commands::listing
