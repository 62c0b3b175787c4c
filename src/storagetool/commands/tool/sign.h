// The `sign` command: temporary download URLs, computed locally, for one
// object or, with -r, for every object under a prefix into the succeed
// report.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const framework::CommandSpec kSign;

}  // namespace orvex::storagetool::commands::tool
