// Connects the parts of the program that meet only through hooks: the
// built-in command table, the dispatcher's hand-overs, completion.
#pragma once

#include <vector>

#include "cli/completion_request.h"
#include "model/context.h"

namespace orvex::entry {

// Fills the built-in command tables and installs every hook; once per run.
void InstallHandlers();

// The suggestions of a completion request (empty until completion exists).
std::vector<cli::Suggest> AutoCompletion(const cli::Complete& request, model::Context& ctx);

}  // namespace orvex::entry
