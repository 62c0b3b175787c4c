#include "system/configure_command.h"

#include <iostream>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "config/configure_ops.h"
#include "config/help_texts.h"
#include "config/param_tables.h"
#include "config/privacy.h"
#include "model/context.h"
#include "system/builtin_usage.h"
#include "model/http_client.h"
#include "system/builtin_usage_checks.h"
#include "system/configure_sso.h"

namespace orvex::system {
namespace {

// The configuration of the command; a run without one gets an empty holder
// whose load error says that no configuration exists.
config::Conf& CommandConf(model::Command& cmd) {
  if (!cmd.Conf) cmd.Conf = std::make_shared<config::Conf>();
  return *cmd.Conf;
}

// A single-sign-on login reaches the network, so the privacy agreement comes
// first, as for every other command that does; a logout stays on this
// machine. A configuration that failed to load is left to the operation,
// which reports it.
bool SsoLoginAgreed(config::Conf& conf, const common::InputParams& params) {
  auto op = config::FindReservedParam(params, "cli-operate");
  if (op && op->Value == "logout") return true;
  if (conf.GetErr && !config::IsNoConfigExistError(*conf.GetErr)) return true;
  return config::ConfirmAccessToNetwork(conf);
}

void doConfigCmd(model::Context& ctx, const std::string& operation) {
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  config::Conf& conf = CommandConf(cmd);
  if (operation == "set") {
    config::SetConfigure(conf, ctx.InputParams);
  } else if (operation == "sso") {
    if (!SsoLoginAgreed(conf, ctx.InputParams)) return;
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
  if (!checkMultiCmdInput(cmd, operationsOf("configure"))) {
    config::ConfigureHelp(w);
    return;
  }
  cmd.Operation = common::ToLower(cmd.Operation);
  if (cmd.GetHelp()) {
    if (auto help = config::configureHelps(cmd.Operation)) help(w);
    return;
  }
  if (!PrepareBuiltinOperation(ctx)) return;
  doConfigCmd(ctx, cmd.Operation);
}

}  // namespace orvex::system
