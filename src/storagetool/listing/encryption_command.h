// The `encryption` command: get, put or delete the encryption configuration of a bucket.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initEncryptionCommand();

}  // namespace orvex::storagetool::listing
