// The `mirror-back-to-source` command: get, put or delete the JSON rules
// that fetch missing objects of a bucket from a source.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initMirrorBackToSourceCommand();

}  // namespace orvex::storagetool::listing
