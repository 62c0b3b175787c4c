// The `lifecycle` command: gets, puts or deletes the lifecycle rules of a
// bucket, as a JSON file.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kLifecycle;

}  // namespace orvex::storagetool::commands::bucket
