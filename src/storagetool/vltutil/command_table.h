// The table of the storage tool's commands: one row per declaration.
#pragma once

#include <vector>

#include "storagetool/framework/registry.h"

namespace orvex::storagetool::vltutil {

// Every command that this build has, in the registry's order.
std::vector<framework::RegistryRow> CommandTable();

}  // namespace orvex::storagetool::vltutil
