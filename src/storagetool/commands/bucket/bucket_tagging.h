// The `bucket-tagging` command: sets, gets or deletes the tags of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kBucketTagging;

}  // namespace orvex::storagetool::commands::bucket
