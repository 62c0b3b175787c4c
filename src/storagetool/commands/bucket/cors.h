// The `cors` command: gets, puts or deletes the CORS configuration of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kCors;

}  // namespace orvex::storagetool::commands::bucket
