#include "system/log_command.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "common/console.h"
#include "common/text.h"
#include "config/log_settings.h"
#include "model/context.h"
#include "system/builtin_usage.h"
#include "system/builtin_usage_checks.h"

namespace orvex::system {

void DoLogCmd(model::Context& ctx) {
  if (!ctx.Command) return;
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  if (!checkMultiCmdInput(cmd, operationsOf("log"))) {
    LogOperationHelp(w);
    return;
  }
  cmd.Operation = common::ToLower(cmd.Operation);
  if (cmd.GetHelp()) {
    if (auto help = logOperationHelp(cmd.Operation)) help(w);
    return;
  }
  if (!PrepareBuiltinOperation(ctx)) return;
  if (cmd.Operation == "show") {
    config::ShowLogConfig(w);
    return;
  }
  if (auto r = config::SetLogConfig(ctx.InputParams); !r) common::Errorln(r.error());
}

}  // namespace orvex::system
