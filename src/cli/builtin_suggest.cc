/*
 * Builds the completion suggestions for the client's built-in commands. getSystemParam chooses by
 * the number of words: with two it offers the options of that operation, otherwise the operations
 * themselves, or the options of "update". Options are offered by name until the current word holds
 * a "=", and from then on by value. A failed check or lookup gives an empty list, not an error.
 * Service and Operation are lower-cased in the shared command on the way, and later comparisons
 * depend on that.
 */
#include "cli/builtin_suggest.h"

#include "cli/sys_param_checks.h"
#include "cli/system_help.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "config/help_texts.h"
#include "config/param_tables.h"
#include "model/builtin_commands.h"
#include "util/quote.h"

namespace orvex::cli {
namespace {

bool ConfigureSetMode(const model::Command& cmd) {
  return common::InteractiveFlag && cmd.Service == "configure" && cmd.Operation == "set";
}

std::vector<std::string> ValuesOf(std::string_view name) {
  // The modes come from GetShowModeList, but buildSysParamValueSuggest only gets here for names
  // that are also keys of paramValueLists.
  if (name == "cli-mode") return config::GetShowModeList();
  const auto& lists = config::paramValueLists();
  auto it = lists.find(name);
  return it == lists.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace

std::string_view ValueOptionName(std::string_view word) {
  if (!word.starts_with("--")) return {};
  const size_t eq = word.find('=');
  // "--=x" has its "=" at 2 and so no name. For "--cli-mode=v" it is at 10, and the 8 characters
  // from 2 are "cli-mode". The result points into `word` and must not outlive its text.
  if (eq == std::string_view::npos || eq < 3) return {};
  return word.substr(2, eq - 2);
}

std::vector<Suggest> buildOperationSuggests(std::string_view command) {
  const model::BuiltinCommand* builtin = model::FindBuiltinCommand(command);
  if (!builtin || !builtin->suggestsOperations) return {};
  std::vector<Suggest> out;
  for (const model::BuiltinOperation& op : builtin->operations) {
    // An operation with no `offered` function counts as offered.
    if (op.offered && !op.offered()) continue;
    if (op.hiddenInInteractive && common::InteractiveFlag) continue;
    out.push_back({std::string(op.name), common::GetMessage(op.helpKey)});
  }
  return out;
}

std::vector<Suggest> getSystemParam(const Complete& request, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  cmd.Service = common::ToLower(cmd.Service);
  if (request.Args.size() == 2) return getSystemCommandParam(request, ctx);
  // "update" is followed directly by options, so it must branch off before the lookup of
  // operations.
  if (cmd.Service == "update") return completeUpdateParam(request, ctx);
  const model::BuiltinCommand* builtin = model::FindBuiltinCommand(cmd.Service);
  if (!builtin || !builtin->suggestsOperations) return {};
  if (!checkSysParamLegalWhenOnlyService(request, ctx)) return {};
  return buildOperationSuggests(cmd.Service);
}

namespace {

std::vector<Suggest> OptionsOrValues(const Complete& request, model::Context& ctx,
                                     const std::vector<std::string>& allowed) {
  if (!checkSysParamLegal(request, ctx, allowed)) return {};
  // The "=" marks the end of the option name, so from there only its values make sense.
  if (request.CurrentArgs.find('=') == std::string::npos) return getSysCommandPromptSuggest(ctx, allowed);
  return completeSysParamValues(request, *ctx.Command);
}

}  // namespace

std::vector<Suggest> getSystemCommandParam(const Complete& request, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  cmd.Operation = common::ToLower(cmd.Operation);
  const auto table = model::GetSystemParamMap();
  auto command = table.find(cmd.Service);
  if (command == table.end()) return {};
  auto op = command->second.find(cmd.Operation);
  // The entry may be an empty function, which would throw if called.
  if (op == command->second.end() || !op->second) return {};
  const std::vector<std::string> allowed = op->second();
  if (allowed.empty()) return {};
  return OptionsOrValues(request, ctx, allowed);
}

std::vector<Suggest> completeUpdateParam(const Complete& request, model::Context& ctx) {
  static const std::vector<std::string> allowed = {"cli-skip-secure-verify", "profile", "read-timeout",
                                                   "connect-timeout"};
  return OptionsOrValues(request, ctx, allowed);
}

std::vector<Suggest> getSysCommandPromptSuggest(model::Context& ctx, const std::vector<std::string>& allowed) {
  const model::Command& cmd = *ctx.Command;
  if (cmd.GetHelp()) return {};
  const bool configureSet = ConfigureSetMode(cmd);
  const auto descriptions = config::GetSysParamDescTip();
  std::vector<Suggest> out;
  for (const std::string& name : allowed) {
    if (isHiddenOption(name) || name == "interactive") continue;
    // The conflict test and the description lookup both use this form, not the name in the table.
    const std::string longName = config::CliFormOf(name);
    if (configureSet && longName == "cli-custom") continue;
    bool conflict = false;
    for (const auto& [key, param] : ctx.InputParams) {
      // Each option already typed is compared with the candidate, and one conflict is enough to
      // leave it out.
      if (isConflictParam(key, param ? param->Value : "", longName)) {
        conflict = true;
        break;
      }
    }
    if (conflict) continue;
    // Handled ahead of the lookup because deleting a profile has its own help text.
    if (longName == "cli-profile" && cmd.Service == "configure" && cmd.Operation == "delete") {
      out.push_back({"--cli-profile", common::GetMessage("PROFILE_USAGE_TIPS")});
      continue;
    }
    auto it = descriptions.find(longName);
    // An option without a description is silently left out, so a new one must also be in
    // GetSysParamDescTip to be suggested.
    if (it == descriptions.end()) continue;
    out.push_back({"--" + longName, it->second});
  }
  return out;
}

std::vector<Suggest> completeSysParamValues(const Complete& request, model::Command& cmd) {
  const std::string_view name = ValueOptionName(request.CurrentArgs);
  if (name.empty()) return {};
  return buildSysParamValueSuggest(cmd.Conf.get(), name, ConfigureSetMode(cmd)).first;
}

// The flag tells whether the option has a known set of values. It is true with an empty list when
// the profiles cannot be read, and false for an option this code has no values for.
std::pair<std::vector<Suggest>, bool> buildSysParamValueSuggest(const config::Conf* conf, std::string_view name,
                                                                bool configureSet) {
  // Each suggestion is the whole word, option name included, not just the value.
  const std::string prefix = "--" + std::string(name) + "=";
  std::vector<Suggest> out;
  if (config::paramValueLists().contains(name)) {
    // "configure set" does not offer this option by name in interactive mode, but typed by hand it
    // still completes, to "false" alone.
    if (configureSet && name == "cli-custom") return {{{prefix + util::Quote("false"), ""}}, true};
    for (const std::string& value : ValuesOf(name)) out.push_back({prefix + util::Quote(value), ""});
    sortPromptSuggest(out);
    return {out, true};
  }
  if (name == "cli-profile") {
    // A missing or unreadable configuration just means no profile names to offer.
    if (!conf || conf->GetErr || !conf->Configuration) return {out, true};
    for (const config::Profile& p : conf->Configuration->Profiles)
      out.push_back({prefix + util::Quote(p.ProfileName), ""});
    sortPromptSuggest(out);
    return {out, true};
  }
  return {out, false};
}

}  // namespace orvex::cli
