// The `custom-domain` command: sets, gets or deletes the custom domain names
// of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kCustomDomain;

}  // namespace orvex::storagetool::commands::bucket
