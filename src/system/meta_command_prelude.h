// The steps every operation of `meta` and `template` takes before it acts:
// the operation word against the command's list (usage on failure), lower
// case, the operation's own usage for --help, the log line names and the
// option check.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "system/builtin_usage.h"

namespace orvex::model {
struct Context;
}

namespace orvex::system {

// True when the operation may run; otherwise the usage or error has been
// printed. REQUIRES: ctx.Command.
bool PrepareOperation(model::Context& ctx, std::ostream& w, const std::vector<std::string>& operations,
                      HelpPrinter usage, HelpPrinter (*operationHelp)(const std::string&));

}  // namespace orvex::system
