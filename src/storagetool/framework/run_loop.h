// The storage tool's run: set-up, one command line or the interactive
// shell, clean-up once, and the exit code of the last command's error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/client_setup.h"

namespace orvex::storagetool::framework {

// Never returns: the process ends with the exit code of the run.
[[noreturn]] void Run(const std::vector<std::string>& args);

// Ends the process with the exit code of `finalError`'s kind.
[[noreturn]] void CheckErrorAndExit(std::optional<common::ErrKind> finalError);

// Runs the clean-up of `clients` unless another thread already did.
void CleanUpOnce(StorageClients& clients);

}  // namespace orvex::storagetool::framework
