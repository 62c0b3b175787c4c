// The `website` command: get, put or delete the website configuration of a bucket.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initWebsiteCommand();

}  // namespace orvex::storagetool::listing
