// The interrupt, termination, quit and window-size signals delivered to a
// pipe that the editor's signal task reads.
#pragma once

#include <chrono>
#include <optional>

namespace orvex::lineeditor {

// Catches SIGINT, SIGTERM, SIGQUIT and SIGWINCH from the first call on, for
// the rest of the process. False when the pipe cannot be made.
bool CatchEditorSignals();

// The next caught signal, waiting at most `timeout`.
std::optional<int> NextSignal(std::chrono::milliseconds timeout);

// Forgets the signals caught so far (those that came while no task ran).
void DropCaughtSignals();

}  // namespace orvex::lineeditor
