// `mv`: the declaration of the move command (its run: MvCommand).
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::transfers {

extern const command::CommandSpec kMv;

}  // namespace orvex::storagetool::commands::transfers
