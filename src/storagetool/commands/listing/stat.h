// The `stat` command: the properties of a bucket or of an object as label
// and value lines.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::listing {

extern const command::CommandSpec kStat;

}  // namespace orvex::storagetool::commands::listing
