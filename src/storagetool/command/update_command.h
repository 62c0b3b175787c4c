// The `update` command: asks the release site for the newest version and
// replaces the running executable by it, keeping the old one aside until
// the next start. A download is accepted only when its SHA-256 matches the
// digest the release publishes beside it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initUpdateCommand();

struct UpdatePaths {
  std::string executable, setAside;
};
// The executable the program's first argument names by the command search
// rules (links resolved) and ".temp_<name>" beside it. Error: the lookup's.
common::Result<UpdatePaths> getUpdateFilePath(std::string_view program);
// The same for this process's first argument.
common::Result<UpdatePaths> getUpdateFilePath();

// Deletes the set-aside executable a finished update left (start-up).
void removeTempUpdateFile();

}  // namespace orvex::storagetool::command
