// What must be closed when the run is interrupted (report writers), run by
// the interrupt watcher before the process ends.
#pragma once

#include <functional>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

// Registers `close`; returns the id to remove it with.
int AddInterruptCloser(std::function<void()> close);
void RemoveInterruptCloser(int id);
// Runs every registered closer once.
void RunInterruptClosers();

// The reports of the running command, whose task id the watcher prints when
// the command object is no TaskRecorder itself; the last one set.
void SetInterruptRecorder(const TaskRecorder* recorder);
// Forgets `recorder` when it is the one set.
void ForgetInterruptRecorder(const TaskRecorder* recorder);
// Runs `fn` on the recorder set, if any, while it cannot be forgotten.
void WithInterruptRecorder(const std::function<void(const TaskRecorder&)>& fn);

}  // namespace orvex::storagetool::command
