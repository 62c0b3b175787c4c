// The `delete-public-access-block` command: deletes the public-access-block of a bucket.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kDeletePublicAccessBlock;

}  // namespace orvex::storagetool::commands::bucket
