// The `get-bucket-policy-status` command: prints whether the policy of a bucket makes it public.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kGetBucketPolicyStatus;

}  // namespace orvex::storagetool::commands::bucket
