// `abort`: abort one unfinished multipart upload, or every one whose key
// begins with a prefix.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initAbortNew();

}  // namespace orvex::storagetool::command
