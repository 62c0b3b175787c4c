#include "system/configure_command.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "common/console.h"
#include "common/messages.h"
#include "config/configure_ops.h"
#include "config/help_texts.h"
#include "config/param_tables.h"
#include "model/context.h"
#include "model/http_client.h"
#include "system/builtin_usage_checks.h"
#include "system/configure_sso.h"

namespace orvex::system {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The configuration of the command; a run without one gets an empty holder
// whose load error says that no configuration exists.
config::Conf& CommandConf(model::Command& cmd) {
  if (!cmd.Conf) cmd.Conf = std::make_shared<config::Conf>();
  return *cmd.Conf;
}

void doConfigCmd(model::Context& ctx, const std::string& operation) {
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  config::Conf& conf = CommandConf(cmd);
  if (operation == "set") {
    config::SetConfigure(conf, ctx.InputParams);
  } else if (operation == "sso") {
    GetSsoAuth(conf, ctx.InputParams, model::SkipSecureVerifyDecision);
  } else if (operation == "show") {
    config::ShowConfigure(conf, ctx.InputParams, w);
  } else if (operation == "test") {
    config::CheckConfigureFormat(conf);
  } else if (operation == "init") {
    config::InitConfigure();
  } else if (operation == "list") {
    config::ListConfigure(conf, ctx.InputParams, w);
  } else if (operation == "clear") {
    config::ClearAllConfigure();
  } else if (operation == "delete") {
    config::DeleteConfigure(conf, ctx.InputParams);
  } else {
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("OPERATION_INVALID_ERROR", operation)));
    config::ConfigureHelp(w);
  }
}

}  // namespace

void DoConfigureCmd(model::Context& ctx) {
  if (!ctx.Command) return;
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  if (!checkMultiCmdInput(cmd, config::ConfigureOperations())) {
    config::ConfigureHelp(w);
    return;
  }
  cmd.Operation = Lower(cmd.Operation);
  if (cmd.GetHelp()) {
    if (auto help = config::configureHelps(cmd.Operation)) help(w);
    return;
  }
  if (!PrepareBuiltinOperation(ctx)) return;
  doConfigCmd(ctx, cmd.Operation);
}

}  // namespace orvex::system
