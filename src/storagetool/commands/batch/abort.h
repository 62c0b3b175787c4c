// `abort`: abort one unfinished multipart upload, or every one whose key
// begins with a prefix.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const command::CommandSpec kAbort;

}  // namespace orvex::storagetool::commands::batch
