// cp: uploads, downloads and copies of one object or, with -r, of a tree.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::transfers {

extern const command::CommandSpec kCp;

}  // namespace orvex::storagetool::commands::transfers
