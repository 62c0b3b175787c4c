/*
 * Works out which word of the command line is being completed and collects the candidates for it.
 * AutoCompletion stores the positional words in the command and builds the typed parameters, then
 * branches: with positional words it goes to the built-in or the service path, without them to the
 * early options or the list of first words. The helpers share the command inside the context and
 * fill it step by step, so the order of their calls matters.
 */
#include "cli/completion_engine.h"

#include <iostream>
#include <set>

#include "cli/builtin_suggest.h"
#include "cli/completion_values.h"
#include "cli/dispatch.h"
#include "cli/operation_help.h"
#include "cli/param_prompts.h"
#include "cli/service_match.h"
#include "cli/startup_checks.h"
#include "cli/sys_param_checks.h"
#include "cli/system_help.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "config/request_timeouts.h"
#include "model/builtin_commands.h"
#include "model/skip_verify.h"
#include "resource/api_details.h"
#include "resource/endpoint_list.h"
#include "resource/operation_list.h"
#include "resource/service_list.h"

namespace orvex::cli {
namespace {

std::string OfflineSetting(const model::Command& cmd) {
  return cmd.Conf && cmd.Conf->Configuration ? cmd.Conf->Configuration->Offline : std::string();
}

// The services and built-in commands for the first word.
std::vector<Suggest> FirstWordSuggestions(const model::Command& cmd) {
  std::vector<Suggest> out;
  // Without a service list the block is skipped, and the built-in commands are still offered.
  if (auto services = resource::GetAllServices(OfflineSetting(cmd))) {
    std::set<std::string> taken;
    for (const resource::ServiceDefinition& s : *services) {
      // The first entry with a name wins: two services with the same text give one suggestion,
      // with the first description.
      if (s.Service.Text.empty() || !taken.insert(s.Service.Text).second) continue;
      out.push_back({s.Service.Text, s.Service.Description});
    }
  }
  for (Suggest& s : buildSystemCommandSuggest()) out.push_back(std::move(s));
  sortPromptSuggest(out);
  return out;
}

std::vector<Suggest> getServiceParam(const Complete& request, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  std::optional<resource::OperationList> operations;
  if (!isServiceValid(cmd) || !isOperationValid(cmd, operations)) return {};
  auto endpoints = resource::GetServiceEndpoints(cmd);
  if (!endpoints) return {};
  const std::string& current = request.CurrentArgs;
  // Runs before the region is looked up, so that whatever it changes in the context is already in
  // place there.
  if (current.starts_with("--")) enterTypedOption(ctx, current, false);
  std::string region, key;
  if (auto choice = getRegionForYaml(ctx); choice && choice->param) {
    region = choice->param->Value;
    key = choice->typedName;
  }
  // A region that doesn't pass is answered with region values; API parameters are offered only
  // once it passes.
  if (!checkRegionAndAssignHost(cmd, &*endpoints, region, key)) {
    return completeRegionValue(request, key, region, ServiceRegions(*endpoints));
  }
  if (!resource::GetApiDetails(cmd)) return {};
  cmd.Request.HostList = cmd.HostList;
  // With "=" the name is complete: "--limit=" asks for values, "--lim" for names. Values are
  // answered before the help and skeleton test, which therefore stops only the names.
  if (current.find('=') != std::string::npos) return completeParamValues(request, ctx);
  if (cmd.GetHelp() || cmd.GetSkeleton()) return {};
  return getApiParamPrompts(ctx, {});
}

std::vector<Suggest> getServiceParameter(const Complete& request, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  cmd.Service = common::ToLower(request.Args.front());
  // Only one or two positional words lead here, because Service stays empty for more. So front()
  // has a word to read, and any size but 2 means the operation is still to be completed.
  if (request.Args.size() == 2) return getServiceParam(request, ctx);
  if (!isServiceValid(cmd)) return {};
  auto operations = resource::GetServiceOperations(cmd);
  if (!operations) return {};
  return getParamSuggests(*operations);
}

std::vector<Suggest> serviceAutoComplete(const Complete& request, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  if (cmd.Service.empty()) return {};
  const model::BuiltinCommand* builtin = model::FindBuiltinCommand(common::ToLower(cmd.Service));
  // A built-in command that is not offered is treated like a service name.
  if (builtin && model::BuiltinOffered(*builtin)) return getSystemParam(request, ctx);
  return getServiceParameter(request, ctx);
}

}  // namespace

std::vector<Suggest> AutoCompletion(const Complete& request, model::Context& ctx) {
  common::DebugFlag = false;
  common::WarnMode = false;
  if (!ctx.Command || !checkCompParamFormatAndDup(request)) return {};
  model::Command& cmd = *ctx.Command;
  cmd.SetAutoComplete(true);
  ctx.Write = &std::cout;
  if (request.Args.size() == 2) {
    cmd.Service = request.Args[0];
    cmd.Operation = request.Args[1];
  } else if (request.Args.size() == 1) {
    cmd.Service = request.Args[0];
  }
  auto params = buildInputParams(cmd, request.Parameter);
  if (!params) return {};
  ctx.InputParams = std::move(*params);
  if (cmdNeedSendReq(cmd) && !model::BuildSkpSecureVerify(cmd, ctx.InputParams)) return {};
  // Completion must answer while the user waits for it.
  config::requestTimeouts() = {.readTimeoutSeconds = 1, .connectTimeoutSeconds = 0.5};
  if (!request.Args.empty()) return serviceAutoComplete(request, ctx);

  static const std::vector<std::string> kBeforeService = {"help", "debug"};
  if (!checkSysParamLegal(request, ctx, kBeforeService)) return {};
  // Must come before the test for "-": "--cli-output=" begins with a dash too and would otherwise
  // be answered with option names.
  if (request.CurrentArgs.find('=') != std::string::npos) return completeSysParamValues(request, cmd);
  if (request.CurrentArgs.starts_with("-")) return getSysCommandPromptSuggest(ctx, kBeforeService);
  return FirstWordSuggestions(cmd);
}

}  // namespace orvex::cli
