// The `mb` command: creates a bucket, and sets its encryption when asked.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kMb;

}  // namespace orvex::storagetool::commands::bucket
