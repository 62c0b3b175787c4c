// The `get-bucket-policy-status` command: prints whether the policy of a bucket makes it public.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kGetBucketPolicyStatus;

}  // namespace orvex::storagetool::commands::bucket
