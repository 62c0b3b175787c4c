// The `cors` command: gets, puts or deletes the CORS configuration of a bucket.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kCors;

}  // namespace orvex::storagetool::commands::bucket
