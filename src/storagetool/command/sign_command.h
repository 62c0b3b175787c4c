// `sign`: temporary download URLs, computed locally, for one object or,
// with -r, for every object under a prefix into the succeed report.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initSign();

}  // namespace orvex::storagetool::command
