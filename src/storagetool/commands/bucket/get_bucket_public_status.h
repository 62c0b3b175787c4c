// The `get-bucket-public-status` command: prints whether a bucket is public.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kGetBucketPublicStatus;

}  // namespace orvex::storagetool::commands::bucket
