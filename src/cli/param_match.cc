/*
 * Classifies typed names in two ways: against fixed tables of reserved names, and against the
 * dotted parameter names of a command. The tables are built once, but the station is read on each
 * call to choose between the full and the shortened one. For API names, associateMatchParam tries
 * the command's parameters in order through GetMatchType, which handles literal names itself and
 * leaves the rest to GetMatchTypeBySplits. The matched segments go into InputKey, and the greatest
 * ones seen so far stay in LastMatched of the command's parameters, ordered by ParamNamesLess.
 */
#include "cli/param_match.h"

#include <algorithm>

#include "common/run_mode.h"
#include "config/param_tables.h"

namespace orvex::cli {
namespace {

// The partner edition without the account sign-in parameters.
constexpr std::string_view kNoAccountAuthStation = "harbor";

bool AccountAuthOffered() { return config::Station() != kNoAccountAuthStation; }

// Unlike IsAllDigits this refuses the empty text, so CompareNumbers gets at least one digit on
// each side.
bool IsNumber(std::string_view s) { return !s.empty() && IsAllDigits(s); }

// The tables with the account sign-in names, which come last.
const std::vector<std::string>& FullReserved() {
  static const std::vector<std::string> v = {
      "region",      "access-key",  "secret-key",   "domain-id",       "profile",      "project-id",
      "mode",        "jsonInput",   "output-cols",  "output-rows",     "output-num",   "read-timeout",
      "connect-timeout", "retry-count", "X-Auth-Token", "security-token", "json-filter",
      "username",    "password",    "domain"};
  return v;
}
const std::vector<std::string>& FullAuth() {
  static const std::vector<std::string> v = {
      "access-key",  "secret-key", "domain-id", "X-Auth-Token", "security-token", "project-id", "project_id",
      "cli-agency-domain-id", "cli-agency-domain-name", "cli-agency-name", "cli-source-profile",
      "username",    "password",   "domain"};
  return v;
}
// Cuts by position, not by name: username, password and domain must remain the last three entries
// of both tables. A name appended after them would push an account name into the shortened table
// and drop out of it itself.
std::vector<std::string> WithoutAccountNames(const std::vector<std::string>& v) {
  return {v.begin(), v.end() - 3};
}

// A name with its cli- form, looked up once: classification runs for every
// typed word.
struct NamePair {
  std::string name;
  std::string cliForm;
};
std::vector<NamePair> WithCliForms(const std::vector<std::string>& names) {
  std::vector<NamePair> out;
  for (const std::string& n : names) out.push_back({n, config::CliFormOf(n)});
  return out;
}
// The full table must be declared before the shortened one, which is copied from it on the first
// call. The station is asked again on each call, so a changed station takes effect although both
// tables are already built.
const std::vector<NamePair>& ReservedPairs() {
  static const std::vector<NamePair> full = WithCliForms(FullReserved());
  static const std::vector<NamePair> base = [] {
    auto v = full;
    // The pairs keep the table order, so the last three are the account names here too.
    v.resize(v.size() - 3);
    return v;
  }();
  return AccountAuthOffered() ? full : base;
}
const std::vector<NamePair>& AuthPairs() {
  static const std::vector<NamePair> full = WithCliForms(FullAuth());
  static const std::vector<NamePair> base = [] {
    auto v = full;
    v.resize(v.size() - 3);
    return v;
  }();
  return AccountAuthOffered() ? full : base;
}

// typed == segments joined with ".", without building the joined text.
bool EqualsDotted(std::string_view typed, const std::vector<std::string>& segs) {
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i) {
      if (typed.empty() || typed.front() != '.') return false;
      typed.remove_prefix(1);
    }
    // A matching start is not enough on its own. For the segments a and b, the typed "a.bc" passes
    // both steps but leaves "c", and the final check for an empty rest refuses it.
    if (!typed.starts_with(segs[i])) return false;
    typed.remove_prefix(segs[i].size());
  }
  // A parameter without segments equals nothing, not even the empty name.
  return typed.empty() && !segs.empty();
}

// Compares two digit texts by value (any length; leading zeros ignored).
int CompareNumbers(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  // Once leading zeros are gone, the longer number is the greater one: 9 against 10 is decided by
  // 1 < 2 digits. With equal lengths the byte order is the numeric order. No conversion takes
  // place, so long indexes cannot overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// Keeps a template typed literally, such as "ids.[N]", off the direct comparison in GetMatchType.
// The segment walk then refuses it, because "[N]" is not a number.
bool HasFreeSegment(const std::vector<std::string>& name) {
  return std::any_of(name.begin(), name.end(), [](const std::string& s) { return s == "[N]" || s == "{*}"; });
}

// The greater of old and new in ParamNames order; the new one on a tie.
void KeepGreater(std::vector<std::string>& old, const std::vector<std::string>& next) {
  // An empty history is less than any typed key, so the first match is recorded without a special
  // case.
  if (!ParamNamesLess(next, old)) old = next;
}

}  // namespace

bool IsAllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const std::vector<std::string>& reservedShortParams() {
  static const std::vector<std::string> base = WithoutAccountNames(FullReserved());
  return AccountAuthOffered() ? FullReserved() : base;
}

const std::vector<std::string>& cliOnlyParams() {
  static const std::vector<std::string> base = {
      "cli-output",     "cli-query",  "cli-agency-domain-id", "cli-agency-domain-name", "cli-agency-name",
      "cli-source-profile", "cli-skip-secure-verify", "cli-endpoint", "cli-warning", "cli-waiter",
      "cli-auth-type",  "cli-x-project-id"};
  // Copied from the common list, which therefore has to be initialized first.
  static const std::vector<std::string> cn = [] {
    auto v = base;
    v.push_back("cli-local-dea");
    return v;
  }();
  return config::Station() == "cn" ? cn : base;
}

const std::vector<std::string>& authParamNames() {
  static const std::vector<std::string> base = WithoutAccountNames(FullAuth());
  return AccountAuthOffered() ? FullAuth() : base;
}

bool IsAuthParamName(std::string_view name) {
  for (const NamePair& e : AuthPairs())
    if (name == e.name || name == e.cliForm) return true;
  return false;
}

// Holds short names only, so a cli- form must be reduced to its short name before a lookup.
// project-id and domain-id count as credentials in authParamNames but belong to no group here.
const std::vector<AuthParamGroup>& authParamGroups() {
  static const std::vector<AuthParamGroup> groups = {
      {"AKSK", {"access-key", "secret-key", "security-token"}},
      {"Account", {"username", "password", "domain"}},
      {"Token", {"X-Auth-Token"}},
  };
  return groups;
}

// At most one flag is set. Names are compared with exact case, so "Region" is not reserved, and an
// unknown name with a cli- prefix, such as "cli-custom", gives two false flags.
std::pair<bool, bool> CheckIsReservedParam(std::string_view name) {
  for (const NamePair& e : ReservedPairs()) {
    if (name == e.name) return {false, true};
    if (name == e.cliForm) return {true, false};
  }
  for (const std::string& e : cliOnlyParams())
    if (name == e) return {true, false};
  return {false, false};
}

bool isSysWhiteParam(const common::InputParam& param, std::string_view typedName) {
  if (!param.Value.empty()) return false;
  for (std::string_view w : {"--debug", "-y", "--help"})
    if (common::EqualFold(typedName, w)) return true;
  return false;
}

common::ParamMatchType GetMatchType(common::InputParam& param, std::string_view typedName,
                                    const common::InnerParam& api) {
  // A literal name needs no walk, and its key is the API's own segment list. A name that fails
  // here may still be a partial match, so the walk below has to run.
  if (EqualsDotted(typedName, api.Name) && !HasFreeSegment(api.Name)) {
    param.InputKey = api.Name;
    return common::ParamMatchType::TotalMatch;
  }
  return GetMatchTypeBySplits(param, typedName, api);
}

// Consumes the typed text segment by segment along the API name. For "servers.2" against
// servers.[N].name, the first step takes "servers" and the second takes "2" and finds no further
// dot, so the walk stops after 2 of 3 segments: a partial match with the key servers, 2. On
// NoMatch, InputKey keeps its former value.
common::ParamMatchType GetMatchTypeBySplits(common::InputParam& param, std::string_view typedName,
                                            const common::InnerParam& api) {
  const auto& segs = api.Name;
  std::string_view rest = typedName;
  std::vector<std::string> collected;
  size_t stoppedAt = 0;
  bool stopped = false;
  for (size_t i = 0; i < segs.size() && !stopped; ++i) {
    const std::string& seg = segs[i];
    if (seg == "[N]" || seg == "{*}") {
      const size_t dot = rest.find('.');
      const std::string_view part = rest.substr(0, dot);
      if (seg == "[N]" && !IsAllDigits(part)) return common::ParamMatchType::NoMatch;
      // A dot with nothing behind it, as in "servers.2.", is refused here; otherwise the walk
      // would go on with an empty rest.
      if (dot != std::string_view::npos && dot + 1 == rest.size()) return common::ParamMatchType::NoMatch;
      collected.emplace_back(part);
      if (dot == std::string_view::npos) {
        stopped = true;
        stoppedAt = i + 1;
      } else {
        rest.remove_prefix(dot + 1);
      }
      continue;
    }
    // The dot is part of the test, so the segment "b" does not accept "bc".
    if (rest.size() > seg.size() && rest.starts_with(seg) && rest[seg.size()] == '.') {
      collected.push_back(seg);
      rest.remove_prefix(seg.size() + 1);
    } else if (rest == seg) {
      collected.push_back(seg);
      stopped = true;
      stoppedAt = i + 1;
    } else {
      return common::ParamMatchType::NoMatch;
    }
  }
  // The API name ran out before the typed text: "servers.2.name.extra" still has "extra" left.
  if (!stopped) return common::ParamMatchType::NoMatch;
  if (stoppedAt == segs.size()) {
    param.InputKey = std::move(collected);
    return common::ParamMatchType::TotalMatch;
  }
  // Only a body parameter can be given from a higher level, where the value covers everything
  // below it.
  if (api.Position == "body") {
    param.InputKey = std::move(collected);
    return common::ParamMatchType::PartialMatch;
  }
  return common::ParamMatchType::NoMatch;
}

void associateMatchParam(model::Command& cmd, common::InputParam& param, std::string_view typedName) {
  std::vector<size_t> partial;
  std::vector<std::vector<std::string>> partialKeys;
  for (size_t i = 0; i < cmd.Params.size(); ++i) {
    common::InnerParam& api = cmd.Params[i];
    const auto kind = GetMatchType(param, typedName, api);
    if (kind == common::ParamMatchType::TotalMatch) {
      param.MatchedApiType = kind;
      param.MatchedApiParam = api;
      KeepGreater(api.LastMatched.Total, param.InputKey);
      return;
    }
    if (kind == common::ParamMatchType::PartialMatch) {
      partial.push_back(i);
      // The next match overwrites InputKey, so each partial key is saved at once.
      partialKeys.push_back(param.InputKey);
    }
  }
  if (partial.empty()) return;
  param.MatchedApiType = common::ParamMatchType::PartialMatch;
  param.MatchedApiParam = cmd.Params[partial.front()];
  // After the loop InputKey belongs to the last partial match; this restores the key that goes
  // with the parameter chosen above.
  param.InputKey = partialKeys.front();
  // All partial matches are recorded, not just the chosen one: "servers.3" is remembered for
  // servers.[N].name and for servers.[N].size.
  for (size_t k = 0; k < partial.size(); ++k) KeepGreater(cmd.Params[partial[k]].LastMatched.Partial, partialKeys[k]);
}

bool ParamNamesLess(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    if (IsNumber(a[k]) && IsNumber(b[k])) {
      const int c = CompareNumbers(a[k], b[k]);
      if (c != 0) return c < 0;
      // Equal values such as 01 and 1 do not decide; the following segments do.
      continue;
    }
    if (a[k] != b[k]) return a[k] < b[k];
  }
  return a.size() < b.size();
}

void ParamNames::Sort() {
  // Lists that tie, such as a.01 and a.1, keep their given order.
  std::stable_sort(lists.begin(), lists.end(), ParamNamesLess);
}

}  // namespace orvex::cli
