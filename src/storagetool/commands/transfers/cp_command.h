// cp: uploads, downloads and copies of one object or, with -r, of a tree.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command::transfers {

std::shared_ptr<Command> initCp();

}  // namespace orvex::storagetool::command::transfers
