// The `encryption` command: gets, puts or deletes the encryption configuration of a bucket.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::bucket {

extern const command::CommandSpec kEncryption;

}  // namespace orvex::storagetool::commands::bucket
