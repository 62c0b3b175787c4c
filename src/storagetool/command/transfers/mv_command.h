// mv: moves one object, or with -r every object under a prefix, to another
// place: renamed in a file-system bucket, else copied and then deleted at
// the source. An object is never lost on the way.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command::transfers {

std::shared_ptr<Command> initMv();

}  // namespace orvex::storagetool::command::transfers
