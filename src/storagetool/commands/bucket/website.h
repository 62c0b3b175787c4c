// The `website` command: gets, puts or deletes the website configuration of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kWebsite;

}  // namespace orvex::storagetool::commands::bucket
