// The `bucket-tagging` command: get, put or delete the tag set of a bucket.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initbucketTaggingCommand();

}  // namespace orvex::storagetool::listing
