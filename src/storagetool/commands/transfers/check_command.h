// `check`: verify that objects at a destination match objects at a source,
// one object or every object under a prefix, by size, by the "md5chksum"
// metadata, by ETag or by the MD5 of both downloaded bodies.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command::transfers {

std::shared_ptr<Command> initCheck();

}  // namespace orvex::storagetool::command::transfers
