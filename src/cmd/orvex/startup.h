// The run of one command line: start-up, then a completion answer or the
// dispatch of the command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "model/context.h"

namespace orvex::entry {

// The start-up sequence. Returns the context also when a step fails, with
// that step's error.
std::pair<std::shared_ptr<model::Context>, common::Result<void>> initCli(std::vector<std::string>& args);

// The exit status of a run whose start-up failed: 1, as a failed cluster
// command ends.
inline constexpr int kFailedStartUp = 1;

// The whole run; returns the process exit status: kFailedStartUp when the
// start-up failed, else 0 (a command that fails prints its error; the
// storage tool, the cluster commands and the shell end the process with
// their own status).
int Main(int argc, char** argv);

// Main with `installHandlers` in place of InstallHandlers: a test program
// installs the same handlers and replaces one of them.
int MainWith(int argc, char** argv, const std::function<void()>& installHandlers);

}  // namespace orvex::entry
