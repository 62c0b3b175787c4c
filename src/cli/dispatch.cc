/*
 * Turns the words of a command line into a command with parameters and passes it on to the code
 * that runs it. ProcessCommand first offers the raw words to the handlers that parse for
 * themselves. It then splits off service and operation, reads the other words as flags or
 * --key=value, and runs the checks for commands that send requests. Last it picks a built-in
 * handler, the service command hook or the general help. Other layers plug in through the object
 * returned by Hooks(), and each hook is tested before it is called.
 */
#include "cli/dispatch.h"

#include <iostream>

#include "cli/completion_request.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "common/typed_names.h"
#include "config/privacy.h"
#include "model/builtin_commands.h"
#include "util/log.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kFlags[] = {"--help", "--debug", "-y", "--clear", "--dryrun", "--interactive", "--skeleton"};

// A complete quoted literal: "..." with backslash escapes, `...`, or one
// character in single quotes.
bool IsCompleteQuotedLiteral(std::string_view v) {
  // Keeps front() off an empty value and stops a lone quote character from counting as both the
  // opening and the closing mark.
  if (v.size() < 2) return false;
  if (v.front() == '`') return v.back() == '`' && v.substr(1, v.size() - 2).find('`') == std::string_view::npos;
  // UnquoteValue handing back the same text is taken to mean that the text is no valid literal.
  if (v.front() == '\'') return v.back() == '\'' && UnquoteValue(v) != std::string(v);
  if (v.front() != '"' || v.back() != '"') return false;
  return UnquoteValue(v) != std::string(v) || v == "\"\"";
}

// A missing configuration counts as not agreed, and so does any stored value other than exactly
// "true".
bool PrivacyAgreed(const model::Command& cmd) {
  if (config::IsPrivacyExemptStation()) return true;
  return cmd.Conf && cmd.Conf->Configuration && cmd.Conf->Configuration->AgreePrivacy == "true";
}

}  // namespace

DispatchHooks& Hooks() {
  static DispatchHooks hooks;
  return hooks;
}

bool IsFlag(std::string_view word) {
  for (std::string_view f : kFlags)
    if (common::EqualFold(word, f)) return true;
  return false;
}

// The second test is there for -y, the one flag without a double dash; another single-dash word
// such as -x counts as positional.
bool IsPositional(std::string_view word) { return !word.starts_with("--") && !IsFlag(word); }

// A flag comes back whole with its dashes and no value, a parameter without them: --limit=5 gives
// {"limit", "5"}. An empty key marks a malformed word.
std::pair<std::string, std::string> getParamKeyAndValue(std::string_view word) {
  if (IsFlag(word)) return {std::string(word), ""};
  if (!word.starts_with("--")) return {"", ""};
  const size_t eq = word.find('=');
  // A name needs at least one character, so --=x, with its '=' at index 2, is refused. Only the
  // first '=' splits: --a=b=c gives the value b=c.
  if (eq == std::string_view::npos || eq < 3) return {"", ""};
  return {std::string(word.substr(2, eq - 2)), std::string(word.substr(eq + 1))};
}

bool checkParamFormat(std::string_view word) { return !getParamKeyAndValue(word).first.empty(); }

// Takes args[0] as the program name and returns the words left to parse. A positional word after
// the operation stays among them and later fails the format check.
std::vector<std::string> buildCommand(model::Command& cmd, const std::vector<std::string>& args) {
  if (args.size() < 2) return {};
  if (!IsPositional(args[1])) return {args.begin() + 1, args.end()};
  cmd.Service = args[1];
  if (args.size() == 2) return {};
  if (!IsPositional(args[2])) return {args.begin() + 2, args.end()};
  cmd.Operation = args[2];
  return {args.begin() + 3, args.end()};
}

// Stops at the first malformed word. Only then is partial filled, with the parameters read before
// that word; on success it is left untouched.
common::Result<common::InputParams> buildInputParams(model::Command& cmd, const std::vector<std::string>& words,
                                                     common::InputParams* partial) {
  common::InputParams params;
  for (const std::string& word : words) {
    auto [key, value] = getParamKeyAndValue(word);
    if (key.empty()) {
      if (partial) *partial = params;
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_FORMAT_ERROR", word)));
    }
    if (value.empty()) {
      if (common::EqualFold(key, "--help")) {
        cmd.SetHelp(true);
      } else if (common::EqualFold(key, "--skeleton")) {
        cmd.SetSkeleton(true);
      }
    }
    if (cmd.GetAutoComplete() && IsCompleteQuotedLiteral(value)) value = UnquoteValue(value);
    auto param = common::MakeInputParam(value);
    // The bare prefix is itself seven characters long, so "custom." alone already qualifies.
    param->IsCustom = value.size() >= 7 && value.starts_with("custom.");
    // A repeated key keeps its last value.
    params[key] = std::move(param);
  }
  return params;
}

common::Result<common::InputParams> buildInputParamMapAndCommand(model::Command& cmd,
                                                                 const std::vector<std::string>& args) {
  return buildInputParams(cmd, buildCommand(cmd, args));
}

// Removes a name only where it carries no value. The keys are collected first because erasing
// inside the loop would invalidate its iterator.
void removeSystemParam(common::InputParams& params, const std::vector<std::string>& names) {
  std::vector<std::string> doomed;
  for (const auto& [key, param] : params) {
    if (param && !param->Value.empty()) continue;
    for (const std::string& name : names)
      if (common::EqualFold(key, name)) doomed.push_back(key);
  }
  for (const std::string& key : doomed) params.erase(key);
}

// A word that is no built-in command is taken for a cloud service, which sends requests.
bool cmdNeedSendReq(const model::Command& cmd) {
  const model::BuiltinCommand* builtin = model::FindBuiltinCommand(common::ToLower(cmd.Service));
  return !builtin || model::BuiltinSendsRequests(*builtin, common::ToLower(cmd.Operation), cmd.GetHelp());
}

void interactiveCommand(std::ostream& writer) {
  if (common::InteractiveFlag) {
    common::Errorln(common::UseTagError(common::GetMessage("COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR")));
    return;
  }
  if (!Hooks().execPrompt) {
    // A build without the interactive shell takes the flag as an unknown option.
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "--interactive")));
    return;
  }
  // Set before the prompt starts, so that a further --interactive typed inside it is refused by
  // the check above.
  common::InteractiveFlag = true;
  Hooks().execPrompt(writer);
}

void ProcessCommand(model::Context& ctx, const std::vector<std::string>& args) {
  DispatchHooks& hooks = Hooks();
  if (args.size() >= 2 && common::EqualFold(args[1], "vlt") && hooks.handleVltCommand) {
    hooks.handleVltCommand(args);
    return;
  }
  ctx.Write = &std::cout;
  // Runs before parsing, so --interactive works at any position, even beside words that would fail
  // the format check.
  for (const std::string& word : args) {
    if (common::EqualFold(word, "--interactive")) {
      interactiveCommand(*ctx.Write);
      return;
    }
  }
  // The cluster commands parse their own words: bare switches and values
  // as the next word are theirs, not format errors of the client.
  if (hooks.isQkeSupportCommand && hooks.handleQkeCommand && hooks.isQkeSupportCommand(args)) {
    hooks.handleQkeCommand(ctx, args);
    return;
  }
  model::Command& cmd = *ctx.Command;
  auto params = buildInputParamMapAndCommand(cmd, args);
  if (!params) {
    common::Errorln(params.error());
    return;
  }
  // Comes after parsing, which has already recorded --help on the command. Left in place, these
  // flags would be reported as invalid parameters when no service is given.
  removeSystemParam(*params, {"--debug", "-y", "--help"});
  ctx.InputParams = std::move(*params);

  if (cmdNeedSendReq(cmd)) {
    if (hooks.BuildSkpSecureVerify) {
      if (auto r = hooks.BuildSkpSecureVerify(cmd, ctx.InputParams); !r) {
        common::Errorln(r.error());
        return;
      }
    }
    if (hooks.CheckTimeoutParams) {
      if (auto r = hooks.CheckTimeoutParams(ctx); !r) {
        common::Errorln(r.error());
        return;
      }
    }
  }
  // The daily version check reaches the network, so it waits until the
  // privacy statement has been agreed to (configure commands skip the question).
  if (hooks.promptUpdate && PrivacyAgreed(cmd)) hooks.promptUpdate();

  if (!cmd.Service.empty()) {
    const std::string word = common::ToLower(cmd.Service);
    if (const model::BuiltinCommand* builtin = model::FindBuiltinCommand(word)) {
      const model::BuiltinHandler* handler = model::FindBuiltinHandler(builtin->name);
      if (!handler) {
        common::Errorln(common::CliTagError("no handler installed for the built-in command " + word));
        return;
      }
      // Only built-in names are lowered; a service name reaches its hook as typed.
      cmd.Service = word;
      if (util::HasCliLogger()) util::SetCliLoggerFormat(cmd.Service, "");
      (*handler)(ctx);
      return;
    }
    if (hooks.processServiceCommand) hooks.processServiceCommand(ctx);
    return;
  }
  // Without a service, a call such as one with just --limit=5 is an error, while --help or no
  // words at all lead to the general help.
  if (!cmd.GetHelp() && !ctx.InputParams.empty()) {
    common::Errorln(
        common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", common::InvalidParamList(ctx.InputParams))));
    return;
  }
  if (hooks.SystemHelp) hooks.SystemHelp(ctx);
}

}  // namespace orvex::cli
