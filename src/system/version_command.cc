/*
 * Prints the product name and version once versionCmdParamValid() has found neither a help request
 * nor stray input.
 */
#include "system/version_command.h"

#include <iostream>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/typed_names.h"
#include "system/builtin_usage.h"
#include "util/paths.h"

namespace orvex::system {

bool versionCmdParamValid(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  // Help skips the error but shares the usage text and the false result below.
  if (!cmd.GetHelp()) {
    if (cmd.Operation.empty() && ctx.InputParams.empty()) return true;
    // An operation word hides any invalid parameters; they are listed just when there is none.
    const std::string invalid = !cmd.Operation.empty() ? cmd.Operation : common::InvalidParamList(ctx.InputParams);
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", invalid)));
  }
  versionOperationHelp(w);
  return false;
}

void ShowVersion(model::Context& ctx) {
  // Must come first, as the check below dereferences Command.
  if (!ctx.Command) return;
  if (!versionCmdParamValid(ctx)) return;
  common::Infoln(common::GetMessageWithTwoParam("THE_CURRENT_VERSION_TIPS", util::ProductName, build::CliVersion));
}

}  // namespace orvex::system
