// The `stat` command: the properties of a bucket or of an object as label
// and value lines.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::listing {

extern const framework::CommandSpec kStat;

}  // namespace orvex::storagetool::commands::listing
