// The `put-public-access-block` command: sets the public-access-block of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kPutPublicAccessBlock;

}  // namespace orvex::storagetool::commands::bucket
