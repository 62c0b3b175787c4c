// object-tagging: set, get or delete the tags of an object, or of every
// object (or version) under a prefix.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kObjectTagging;

}  // namespace orvex::storagetool::commands::batch
