// The `bucket-tagging` command: sets, gets or deletes the tags of a bucket.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kBucketTagging;

}  // namespace orvex::storagetool::commands::bucket
