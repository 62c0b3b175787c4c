// The `get-public-access-block` command: prints the public-access-block of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kGetPublicAccessBlock;

}  // namespace orvex::storagetool::commands::bucket
