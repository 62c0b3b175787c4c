// create-share: an authorization code for one bucket or one prefix in it.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command::share {

std::shared_ptr<Command> initShareCrt();

}  // namespace orvex::storagetool::command::share
