// The `version` command.
#pragma once

#include "model/context.h"

namespace orvex::system {

// Whether `version` may print the version; prints the reason and the usage
// text otherwise (also for --help).
bool versionCmdParamValid(model::Context& ctx);

// Handler of the built-in command word "version".
void ShowVersion(model::Context& ctx);

}  // namespace orvex::system
