// The `cors` command: get, put or delete the CORS rules of a bucket.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initCorsCommand();

}  // namespace orvex::storagetool::listing
