// Connects the parts of the program that meet only through hooks: the
// built-in command table, the dispatcher's hand-overs, completion.
#pragma once

namespace orvex::entry {

// Fills the built-in command tables and installs every hook; once per run.
void InstallHandlers();

}  // namespace orvex::entry
