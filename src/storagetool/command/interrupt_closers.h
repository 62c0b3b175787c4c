// What must be closed when the run is interrupted (report writers), run by
// the interrupt watcher before the process ends.
#pragma once

#include <functional>

namespace orvex::storagetool::command {

// Registers `close`; returns the id to remove it with.
int AddInterruptCloser(std::function<void()> close);
void RemoveInterruptCloser(int id);
// Runs every registered closer once.
void RunInterruptClosers();

}  // namespace orvex::storagetool::command
