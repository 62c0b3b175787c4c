// The `stat` command: the properties of a bucket or of an object as label
// and value lines.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initStat();

}  // namespace orvex::storagetool::listing
