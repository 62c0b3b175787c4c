// The `put-public-access-block` command: sets the public-access-block of a bucket.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kPutPublicAccessBlock;

}  // namespace orvex::storagetool::commands::bucket
