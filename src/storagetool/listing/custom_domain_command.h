// The `custom-domain` command: list, attach (optionally with a certificate)
// and detach the custom domain names of a bucket.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initCustomDomainCommand();

}  // namespace orvex::storagetool::listing
