// What the interrupt watcher asks of a run that writes report files.
#pragma once

#include <string>

namespace orvex::storagetool::framework {

class TaskRecorder {
 public:
  virtual ~TaskRecorder() = default;
  // The task id of the command's report files; empty when none.
  virtual std::string getTaskId() const = 0;
  // Prints the task id in the report's own wording.
  virtual void printTaskId() const = 0;
};

}  // namespace orvex::storagetool::framework
