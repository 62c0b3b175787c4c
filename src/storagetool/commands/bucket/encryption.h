// The `encryption` command: gets, puts or deletes the encryption configuration of a bucket.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const framework::CommandSpec kEncryption;

}  // namespace orvex::storagetool::commands::bucket
