// The `config` command: stores an endpoint, credentials and a token in the
// configuration file, from options or asked interactively.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initConfig();

}  // namespace orvex::storagetool::command
