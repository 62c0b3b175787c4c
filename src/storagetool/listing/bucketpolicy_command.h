// The `bucketpolicy` command: get, put or delete the JSON access policy of a
// bucket, moved between the service and a local file or the console.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initBucketPolicyCommandNew();

}  // namespace orvex::storagetool::listing
