/*
 * Builds the completion list for API parameters from what has been typed so far.
 * getApiParamPrompts files the typed names first, then asks buildPromptParamName for the names
 * still worth offering for each parameter and buildPromptParamDesc for their text. The choice
 * rests on LastMatched, the greatest total and partial match of a parameter. An untouched
 * parameter is offered with index 1, an array parameter with the next index at each level, and a
 * plain one already typed is left out.
 */
#include "cli/param_prompts.h"

#include <charconv>

#include "cli/param_filing.h"
#include "cli/param_match.h"
#include "cli/service_help.h"
#include "cli/skeleton.h"
#include "common/messages.h"
#include "common/text.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kIndex = "[N]";
constexpr std::string_view kFreeKey = "{*}";

// Looks at the first `count` segments only; the default covers the whole name.
bool Holds(const std::vector<std::string>& segments, std::string_view s, size_t count = std::string::npos) {
  count = std::min(count, segments.size());
  for (size_t i = 0; i < count; ++i)
    if (segments[i] == s) return true;
  return false;
}

std::string Dotted(const std::vector<std::string>& segments, size_t from = 0) {
  std::string out;
  for (size_t i = from; i < segments.size(); ++i) out += (i > from ? "." : "") + segments[i];
  return out;
}

// Turns servers.[N].name into servers.1.name. `from` must not exceed the number of segments, since
// it is used as an iterator offset.
std::string IndexesAsOne(const std::vector<std::string>& segments, size_t from = 0) {
  std::vector<std::string> copy(segments.begin() + std::ptrdiff_t(from), segments.end());
  for (std::string& s : copy)
    if (s == kIndex) s = "1";
  return Dotted(copy);
}

// The typed index at an array level: -1 for an empty or overlong number
// (the walk ends), -2 for one with another character (the level is passed over).
long long TypedIndex(const std::string& s) {
  if (s.empty()) return -1;
  if (!IsAllDigits(s)) return -2;
  long long n = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The greatest value is refused along with overflowing ones, because the caller adds 1 to the
  // result.
  if (ec != std::errc() || ptr != s.data() + s.size() || n == std::numeric_limits<long long>::max()) return -1;
  return n;
}

// Walks the array levels of the first `levels` name segments from the last
// up; `emit` receives each bumped index's typed segments joined. False when
// the walk fell back to the dotted name.
template <class Emit>
bool WalkArrayLevels(std::vector<std::string>& typed, const common::InnerParam& p, size_t levels, Emit emit) {
  bool first = true;
  for (size_t i = levels; i-- > 0;) {
    if (p.Name[i] != kIndex) continue;
    const long long n = TypedIndex(typed[i]);
    if (n == -1) return false;
    if (n == -2) continue;
    typed[i] = std::to_string(n + 1);
    emit(first, n);
    first = false;
    // Must follow the emit: once an outer index moves on, the inner array begins again at 1.
    typed[i] = "1";
  }
  return true;
}

}  // namespace

std::string replaceSpecialCharacters(std::string_view text) {
  std::string out(text);
  out = common::ReplaceAll(out, "\t", "");
  return common::ReplaceAll(out, "\xE2\x80\xA2", "");
}

std::string buildPromptParamDesc(std::string_view serviceCategory, const common::InnerParam& p) {
  std::string text = replaceSpecialCharacters(p.Usage);
  if (isNeedChangeDescription(serviceCategory, p)) text = common::GetMessage("PROJECT_ID_TIPS");
  if (!p.ParamType.empty()) {
    text = "[" + common::ReplaceAll(p.ParamType, "!", common::GetMessage("PARAM_TYPE_NOT_DECLARED_TIPS")) + "] " + text;
  }
  // The mark goes away as soon as any part of the parameter has been typed. It is put on last so
  // that it stands before the type.
  if (p.Required && p.LastMatched.Total.empty() && p.LastMatched.Partial.empty()) text = "(required) " + text;
  return text;
}

std::vector<std::string> buildNotInputtedParamName(const common::InnerParam& p) {
  // A name with a free key keeps its placeholders, [N] included, because the key has to be made up
  // by the user.
  if (Holds(p.Name, kIndex) && !Holds(p.Name, kFreeKey)) return {IndexesAsOne(p.Name)};
  return {Dotted(p.Name)};
}

std::vector<std::string> buildPromptParamName(const common::InnerParam& p) {
  const auto& matched = p.LastMatched;
  if (matched.Total.empty() && matched.Partial.empty()) return buildNotInputtedParamName(p);
  const size_t k = matched.Partial.size();
  // The typed part ends above the first array or free level, as "servers" does for
  // servers.[N].name. Its value stands for the whole array, so no element is offered.
  if (k >= 1 && !Holds(p.Name, kFreeKey, k) && !Holds(p.Name, kIndex, k)) return {};
  if (Holds(p.Name, kFreeKey)) return {Dotted(p.Name)};
  if (Holds(p.Name, kIndex)) return buildArrayPrompt(p);
  return {};
}

std::vector<std::string> buildArrayPrompt(const common::InnerParam& p) {
  const auto& matched = p.LastMatched;
  // Goes on from the greater key, so after servers.1.name and servers.3 the walk starts at 3.
  const std::vector<std::string>& chosen =
      ParamNamesLess(matched.Partial, matched.Total) ? matched.Total : matched.Partial;
  if (chosen.empty()) return {IndexesAsOne(p.Name)};
  if (chosen.size() == p.Name.size()) return buildTotalMatchArrayPrompt(chosen, p);
  return buildPartialMatchArrayPrompt(chosen, p);
}

std::vector<std::string> buildTotalMatchArrayPrompt(std::vector<std::string> typed, const common::InnerParam& p) {
  if (typed.size() != p.Name.size()) return {Dotted(p.Name)};
  std::vector<std::string> out;
  const bool walked = WalkArrayLevels(typed, p, p.Name.size(), [&](bool last, long long n) {
    // The limit applies to the innermost bumped level only, the one visited first. With MaxItems 3
    // and ids.3 typed, index 4 is not offered; a limit of 0 means none.
    if (last && p.MaxItems > 0 && double(n + 1) > p.MaxItems) return;
    out.push_back(Dotted(typed));
  });
  // A failed walk may already have emitted names; they are dropped in favor of the dotted name.
  if (!walked) return {Dotted(p.Name)};
  return out;
}

std::vector<std::string> buildPartialMatchArrayPrompt(std::vector<std::string> typed, const common::InnerParam& p) {
  const size_t k = std::min(typed.size(), p.Name.size());
  // The levels below the typed part start at 1. For servers.2 against servers.[N].name this is
  // ".name", and the walk yields servers.3.name.
  const std::string rest = k < p.Name.size() ? "." + IndexesAsOne(p.Name, k) : "";
  std::vector<std::string> out;
  const bool walked = WalkArrayLevels(typed, p, k, [&](bool, long long) {
    std::vector<std::string> head(typed.begin(), typed.begin() + std::ptrdiff_t(k));
    out.push_back(Dotted(head) + rest);
  });
  if (!walked) return {Dotted(p.Name)};
  return out;
}

std::vector<Suggest> getApiParamPrompts(model::Context& ctx, std::vector<Suggest> list) {
  // When the typed parameters are refused, the caller's list goes back unchanged and unsorted.
  if (!TransformInputParams(ctx)) return list;
  model::Command& cmd = *ctx.Command;
  // Either form of the region settles it, so both names are looked up.
  if (!ctx.Options.contains("region") && !ctx.Options.contains("cli-region")) {
    list.push_back({"--cli-region", "(required) [string] " + getRegionOrProjectUsage("cli-region")});
  }
  for (const common::InnerParam& p : cmd.Params) {
    if (p.Name.empty() || IsHiddenParams(cmd.Service, p)) continue;
    const std::vector<std::string> names = buildPromptParamName(p);
    if (names.empty()) continue;
    const std::string desc = buildPromptParamDesc(cmd.ServiceCategory, p);
    for (const std::string& name : names) list.push_back({"--" + name, desc});
  }
  // Sorts the entries passed in by the caller together with the new ones.
  sortPromptSuggest(list);
  return list;
}

}  // namespace orvex::cli
