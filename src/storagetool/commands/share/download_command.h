// download: saves one object from a resource URL the user holds, sending
// every request to that URL as it stands and no credentials of its own.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::commands::share {

std::shared_ptr<command::Command> initDirectDownload();

}  // namespace orvex::storagetool::commands::share
