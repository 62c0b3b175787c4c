// `abort`: abort one unfinished multipart upload, or every one whose key
// begins with a prefix.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kAbort;

}  // namespace orvex::storagetool::commands::batch
