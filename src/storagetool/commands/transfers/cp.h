// cp: uploads, downloads and copies of one object or, with -r, of a tree.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::transfers {

extern const framework::CommandSpec kCp;

}  // namespace orvex::storagetool::commands::transfers
