// The `lifecycle` command: get, put or delete the lifecycle rules of a
// bucket as a JSON document in a local file or on the console.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initLifecycleCommand();

}  // namespace orvex::storagetool::listing
