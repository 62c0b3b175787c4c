// `mv`: the declaration of the move command (its run: mv_command.h).
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::transfers {

extern const framework::CommandSpec kMv;

}  // namespace orvex::storagetool::commands::transfers
