// `check`: verify that objects at a destination match objects at a source,
// one object or every object under a prefix, by size, by the "md5chksum"
// metadata, by ETag or by the MD5 of both downloaded bodies.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::transfers {

extern const framework::CommandSpec kCheck;

}  // namespace orvex::storagetool::commands::transfers
