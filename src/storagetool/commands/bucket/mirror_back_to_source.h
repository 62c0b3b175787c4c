// The `mirror-back-to-source` command: sets, gets or deletes the mirror rules of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kMirrorBackToSource;

}  // namespace orvex::storagetool::commands::bucket
