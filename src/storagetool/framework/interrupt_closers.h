// What must be closed when the run is interrupted (report writers), run by
// the interrupt watcher before the process ends.
#pragma once

#include <functional>
#include <memory>

#include "storagetool/framework/task_recorder.h"

namespace orvex::storagetool::framework {

// Registers `close`; returns the id to remove it with.
int AddInterruptCloser(std::function<void()> close);
void RemoveInterruptCloser(int id);
// Runs every registered closer once.
void RunInterruptClosers();

// The task id of the last reports made, which the watcher prints when the
// running command is no TaskRecorder itself (a command run as a function):
// kept until the next command starts (null).
void SetInterruptRecorder(std::shared_ptr<const TaskRecorder> recorder);
// Runs `fn` on the recorder kept, if any.
void WithInterruptRecorder(const std::function<void(const TaskRecorder&)>& fn);

}  // namespace orvex::storagetool::framework
