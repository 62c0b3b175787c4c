// create-share: an authorization code for one bucket or one prefix in it.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::share {

extern const command::CommandSpec kCreateShare;

}  // namespace orvex::storagetool::commands::share
