// The `bucketpolicy` command: gets, puts or deletes the policy of a bucket,
// as a JSON file.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kBucketpolicy;

}  // namespace orvex::storagetool::commands::bucket
