// The `hash` command: the MD5 or CRC-64 of one local file, without
// credentials or requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initHash();

}  // namespace orvex::storagetool::listing
