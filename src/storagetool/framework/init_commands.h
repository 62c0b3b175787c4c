// The commands of a run, built from the registry's table.
#pragma once

namespace orvex::storagetool::framework {

// Builds one command per enabled row and publishes map and lists.
void initCommands();

}  // namespace orvex::storagetool::framework
