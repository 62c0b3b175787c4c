// The reserved-name tables of service calls and the matching of a typed name
// against the API's dotted parameter names ("[N]" array levels, "{*}" free
// keys).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/param_model.h"
#include "model/command.h"

namespace orvex::cli {

// The short reserved names, in table order (the edition may drop the
// account names).
const std::vector<std::string>& reservedShortParams();
// System parameters without a short form.
const std::vector<std::string>& cliOnlyParams();
// Names whose system parameters are credentials or identities.
const std::vector<std::string>& authParamNames();
// True when `name` is an entry of authParamNames or its cli- form.
bool IsAuthParamName(std::string_view name);

// One credential group: its word and its short names.
struct AuthParamGroup {
  std::string_view word;  // "AKSK", "Account", "Token"
  std::vector<std::string> names;
};
const std::vector<AuthParamGroup>& authParamGroups();

// (a system parameter in cli- form or in cliOnlyParams, a short reserved
// name). Used as the start-up checks' ReservedParamClassifier.
std::pair<bool, bool> CheckIsReservedParam(std::string_view name);

// "--debug", "-y", "--help" (any case) with an empty value.
bool isSysWhiteParam(const common::InputParam& param, std::string_view typedName);

// 1 (total) when the typed name is the parameter's name, 2 (partial) when it
// stops above a level of a body parameter, else 0; sets param.InputKey on a
// match.
common::ParamMatchType GetMatchType(common::InputParam& param, std::string_view typedName,
                                    const common::InnerParam& api);
common::ParamMatchType GetMatchTypeBySplits(common::InputParam& param, std::string_view typedName,
                                            const common::InnerParam& api);

// Matches `typedName` against cmd.Params: the first total match wins, else
// the first of the partial matches; records MatchedApiType, MatchedApiParam,
// InputKey and the LastMatched history of the matched entries.
void associateMatchParam(model::Command& cmd, common::InputParam& param, std::string_view typedName);

// The ordering of name-segment lists: segment by segment, two non-negative
// decimal numbers by value, anything else by bytes; a list before its
// extensions. Also orders dotted version texts cut at ".".
bool ParamNamesLess(const std::vector<std::string>& a, const std::vector<std::string>& b);

// A list of name-segment lists with the three operations of an ordering.
struct ParamNames {
  std::vector<std::vector<std::string>> lists;
  size_t Len() const { return lists.size(); }
  bool Less(size_t i, size_t j) const { return ParamNamesLess(lists[i], lists[j]); }
  void Swap(size_t i, size_t j) { std::swap(lists[i], lists[j]); }
  void Sort();
};

// True when every byte is a decimal digit (the empty text too).
bool IsAllDigits(std::string_view s);

}  // namespace orvex::cli
