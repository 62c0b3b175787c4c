// The `cat` command: prints an object of at most 10 MiB to standard output.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initCatNew();

}  // namespace orvex::storagetool::listing
