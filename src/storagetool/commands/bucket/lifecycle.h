// The `lifecycle` command: gets, puts or deletes the lifecycle rules of a
// bucket, as a JSON file.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kLifecycle;

}  // namespace orvex::storagetool::commands::bucket
