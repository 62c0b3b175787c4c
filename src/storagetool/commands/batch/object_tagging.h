// object-tagging: set, get or delete the tags of an object, or of every
// object (or version) under a prefix.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const command::CommandSpec kObjectTagging;

}  // namespace orvex::storagetool::commands::batch
