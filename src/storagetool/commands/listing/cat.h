// The `cat` command: prints an object of at most 10 MiB to standard output.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::listing {

extern const framework::CommandSpec kCat;

}  // namespace orvex::storagetool::commands::listing
