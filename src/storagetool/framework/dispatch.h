// Runs one command line of the storage tool: the command its first word
// names, made afresh for the run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/client_setup.h"

namespace orvex::storagetool::framework {

// Runs the command the first word names, a new one for each run: `hook`
// (when given) once it is made, then its parse with the remaining words. A
// failure that carries its text (assist::Failure) is printed here, once.
// Unknown name: "Error: No such command: \"%s\", please try \"help\" for
// more information!" and InvalidArgsError.
common::Result<> runCommand(const std::vector<std::string>& words, StorageClients& clients,
                            const std::function<void()>& hook);

}  // namespace orvex::storagetool::framework
