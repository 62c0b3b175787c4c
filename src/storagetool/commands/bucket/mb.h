// The `mb` command: creates a bucket, and sets its encryption when asked.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kMb;

}  // namespace orvex::storagetool::commands::bucket
