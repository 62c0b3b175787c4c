// `object-tagging`: read, replace or delete the tag set of one object, or
// replace or delete the tag sets of every object under a prefix.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::batch {

std::shared_ptr<command::Command> initobjectTaggingCommand();

}  // namespace orvex::storagetool::batch
