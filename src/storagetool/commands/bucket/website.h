// The `website` command: gets, puts or deletes the website configuration of a bucket.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kWebsite;

}  // namespace orvex::storagetool::commands::bucket
