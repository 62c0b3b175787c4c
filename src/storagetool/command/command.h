// The storage tool's command interface, as the registry holds it.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::command {

class StorageClients;

class Command {
 public:
  virtual ~Command() = default;
  // The command name as typed.
  virtual const std::string& getKey() const = 0;
  virtual bool isSkipCheckAkSk() const = 0;
  // Prints the command's own help page; false when it has none.
  virtual bool printHelp() = 0;
  // Parses the words after the name and runs the command with `clients`.
  virtual common::Result<> parse(const std::vector<std::string>& words, StorageClients& clients) = 0;
};

// What the interrupt watchers ask of a command that writes report files.
class TaskRecorder {
 public:
  virtual ~TaskRecorder() = default;
  // The task id of the command's report files; empty when none.
  virtual std::string getTaskId() const = 0;
  // Prints the task id in the report's own wording.
  virtual void printTaskId() const = 0;
};

}  // namespace orvex::storagetool::command
