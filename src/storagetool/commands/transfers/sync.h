// sync: brings a bucket prefix, a local folder or another prefix up to date
// with its source, transferring only what changed; after a folder upload
// -delete removes the keys no local file stands for.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::transfers {

extern const framework::CommandSpec kSync;

}  // namespace orvex::storagetool::commands::transfers
