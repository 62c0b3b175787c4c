// Answers one completion request: which kind of word is wanted (a service or
// built-in command, an operation, an option, a region, an API parameter or a
// value) and the candidates for it, sorted in suggestion order. Callers
// filter the list by the word under the cursor.
#pragma once

#include <vector>

#include "cli/completion_request.h"
#include "model/context.h"

namespace orvex::cli {

// The suggestions for `request`, computed with the fresh invocation context
// `ctx` (its command, configuration and empty parameter maps). Never fails:
// every failure gives an empty list, and nothing is printed. Leaves debug
// traces and warnings off and the request time-outs at 1 s read, 0.5 s
// connect; fills the command's service, operation, typed parameters, host
// list and parameter list as far as it got.
std::vector<Suggest> AutoCompletion(const Complete& request, model::Context& ctx);

}  // namespace orvex::cli
