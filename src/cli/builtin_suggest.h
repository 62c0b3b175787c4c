// Completion of the built-in commands: their operation words, the options
// of an operation and the values of an option.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "cli/completion_request.h"
#include "config/configuration.h"
#include "model/context.h"

namespace orvex::cli {

// The branch for a first positional word that is a built-in command.
std::vector<Suggest> getSystemParam(const Complete& request, model::Context& ctx);
// A built-in command with its operation word.
std::vector<Suggest> getSystemCommandParam(const Complete& request, model::Context& ctx);
// `update`, which takes options without an operation word.
std::vector<Suggest> completeUpdateParam(const Complete& request, model::Context& ctx);

// "--name" suggestions with descriptions for the `allowed` options, in
// their order: long forms, without hidden ones, those already typed and
// those that conflict with a typed option; empty after --help.
std::vector<Suggest> getSysCommandPromptSuggest(model::Context& ctx, const std::vector<std::string>& allowed);

// The option name of a current word "--name=...": empty unless the word
// begins with "--" and its first "=" leaves at least one name character.
std::string_view ValueOptionName(std::string_view word);

// Value suggestions for a current word "--name=...".
std::vector<Suggest> completeSysParamValues(const Complete& request, model::Command& cmd);

// The values of a system option as "--name=<quoted value>", sorted, and
// whether `name` is an option with known values (the profile names for
// cli-profile). `configureSet`: inside `configure set` of the shell.
std::pair<std::vector<Suggest>, bool> buildSysParamValueSuggest(const config::Conf* conf, std::string_view name,
                                                                bool configureSet);

// The operation suggestions of a built-in command, in table order; none for
// commands without operation words.
std::vector<Suggest> buildOperationSuggests(std::string_view command);

}  // namespace orvex::cli
