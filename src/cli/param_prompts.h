// The API parameter names offered while completing a service call: names
// the user can type ("tags.1.key"), the next array index once one has been
// typed, and a description with type and "(required) " marker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_request.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

// `list` plus "--cli-region" (when no region option is typed) and one
// "--name" per offered API parameter name, sorted. When the typed options
// cannot be filed, `list` unchanged.
std::vector<Suggest> getApiParamPrompts(model::Context& ctx, std::vector<Suggest> list);

// The names (without dashes) under which `p` is offered; empty when it is
// not offered (a plain parameter that was typed, an array past MaxItems).
std::vector<std::string> buildPromptParamName(const common::InnerParam& p);
// "(required) " when required and nothing typed matched it, then "[type] ",
// then the usage text without tabs and bullets.
std::string buildPromptParamDesc(std::string_view serviceCategory, const common::InnerParam& p);
// `text` without tabs and "•".
std::string replaceSpecialCharacters(std::string_view text);

// The dotted name, "[N]" made "1" unless the name has a "{*}" segment.
std::vector<std::string> buildNotInputtedParamName(const common::InnerParam& p);
// The next index of an array parameter after the typed names of LastMatched.
std::vector<std::string> buildArrayPrompt(const common::InnerParam& p);
std::vector<std::string> buildTotalMatchArrayPrompt(std::vector<std::string> typed, const common::InnerParam& p);
std::vector<std::string> buildPartialMatchArrayPrompt(std::vector<std::string> typed, const common::InnerParam& p);

}  // namespace orvex::cli
