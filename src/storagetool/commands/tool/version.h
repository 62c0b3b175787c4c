// The `version` command: the tool's and the storage library's versions, the
// operating system and the architecture.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::tool {

extern const framework::CommandSpec kVersion;

const char* OperatingSystemName();
const char* ArchitectureName();

}  // namespace orvex::storagetool::commands::tool
