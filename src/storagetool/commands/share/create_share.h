// create-share: an authorization code for one bucket or one prefix in it.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::share {

extern const framework::CommandSpec kCreateShare;

}  // namespace orvex::storagetool::commands::share
