// How a declaration's options reach the parser: the row's constraints and
// the tool-wide features decide which are declared, each into its field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/flag_set.h"

namespace orvex::storagetool::framework {

// The row constraints and tool-wide features of the command `word`.
void LoadConstraints(std::string_view word, ConstraintMap& params, ConstraintMap& globals);

// Declares each typed option of `spec` that the row and the tool-wide
// features do not withhold, parsed into its member of `args` (the
// command's argument struct). -payer, read by the run's set-up, goes to
// `payer` when given.
void DeclareOptions(const CommandSpec& spec, const ConstraintMap& params, const ConstraintMap& globals, void* args,
                    FlagSet& flags, std::string* payer = nullptr);

// What is wrong with the option list of `spec`: an option (or the words)
// bound to another command's argument struct, or an option of a typed
// command that is parsed but bound to nothing. Empty when sound.
std::vector<std::string> BindingFaults(const CommandSpec& spec);

// Prints the help page of `spec` for the row and tool-wide features now.
void PrintHelpOf(const CommandSpec& spec);

}  // namespace orvex::storagetool::framework
