// The `mb` command: creates one bucket, optionally with a default KMS
// encryption.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initMbNew();

}  // namespace orvex::storagetool::listing
