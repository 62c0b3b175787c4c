// `mv`: the declaration of the move command (its run: MvCommand).
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::command::transfers {

extern const CommandSpec kMv;

}  // namespace orvex::storagetool::command::transfers
