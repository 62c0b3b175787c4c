// The system help printed when the command line names no service: short
// (the command word alone) or full (--help).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_request.h"
#include "model/context.h"

namespace orvex::cli {

// Prints the system help to the context's writer (styled lines to the
// console).
void SystemHelp(model::Context& ctx);

// The option list: all system parameters (`all`) or the common ones, without
// the hidden ones, each with its description.
void optionHelp(std::ostream& w, bool all);

// The 33 system parameter names of the full option list, in their order.
std::vector<std::string> getSysParams();

// Option names no option list prints (some only on the cn and intl editions).
bool isHiddenOption(std::string_view name);

// The short names of every known service, sorted, in columns.
void displayAvailableServices(model::Context& ctx);

// The built-in command words with their help lines: configure, update, meta,
// version, auto-complete, log, then template (cn) and vlt (cn, intl, outside
// the interactive shell).
std::vector<Suggest> buildSystemCommandSuggest();

}  // namespace orvex::cli
