// Checks of the options typed for a built-in command while completing it:
// whether each typed option is allowed, and whether a candidate option
// conflicts with one already typed (so completion stops offering it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_request.h"
#include "model/context.h"

namespace orvex::cli {

// Whether the typed option key names `name`: flags ("-y", and names whose
// "--" form is a flag) compare ignoring case, with the dashes; any other
// name exactly.
bool isTheSameParam(std::string_view key, std::string_view name);

// Whether offering `candidate` (long form) conflicts with the typed option
// `key` holding `value`: the same option, another group of the output or
// credential options, or the options that a typed cli-custom excludes.
bool isConflictParam(std::string_view key, std::string_view value, std::string_view candidate);

// Enters the option word `word` ("--name=value") in ctx.InputParams under
// its name, marked custom for a "custom." value; an empty value only when
// `evenEmpty`.
void enterTypedOption(model::Context& ctx, std::string_view word, bool evenEmpty);

// Whether every typed option is among `allowed` (long forms through the
// alias table; "--debug", "-y" and "--help" always pass). A current word
// "--name=..." is first entered in ctx.InputParams.
bool checkSysParamLegal(const Complete& request, model::Context& ctx, const std::vector<std::string>& allowed);

// checkSysParamLegal against every option of every operation of the typed
// built-in command, or against the three flags for a command without options.
bool checkSysParamLegalWhenOnlyService(const Complete& request, model::Context& ctx);

}  // namespace orvex::cli
