// cp: uploads, downloads and copies of one object or, with -r, of a tree.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::command::transfers {

extern const CommandSpec kCp;

}  // namespace orvex::storagetool::command::transfers
