// The `get-bucket-public-status` command: prints whether a bucket is public.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kGetBucketPublicStatus;

}  // namespace orvex::storagetool::commands::bucket
