// The `delete-public-access-block` command: deletes the public-access-block of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kDeletePublicAccessBlock;

}  // namespace orvex::storagetool::commands::bucket
