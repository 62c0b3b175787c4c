// `help` prints the usage page or one command's help page.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initHelp();

}  // namespace orvex::storagetool::command
