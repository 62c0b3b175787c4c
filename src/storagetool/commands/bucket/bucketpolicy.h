// The `bucketpolicy` command: gets, puts or deletes the policy of a bucket,
// as a JSON file.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kBucketpolicy;

}  // namespace orvex::storagetool::commands::bucket
