// sync: brings a bucket prefix, a local folder or another prefix up to date
// with its source, transferring only what changed; after a folder upload
// -delete removes the keys no local file stands for.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command::transfers {

std::shared_ptr<Command> initSync();

}  // namespace orvex::storagetool::command::transfers
