#include "system/meta_command_prelude.h"

#include <algorithm>
#include <cctype>

#include "common/text.h"
#include "model/context.h"
#include "system/builtin_usage_checks.h"
#include "util/log.h"

namespace orvex::system {

bool PrepareOperation(model::Context& ctx, std::ostream& w, const std::vector<std::string>& operations,
                      HelpPrinter usage, HelpPrinter (*operationHelp)(const std::string&)) {
  model::Command& cmd = *ctx.Command;
  if (!checkMultiCmdInput(cmd, operations)) {
    usage(w);
    return false;
  }
  cmd.Operation = common::ToLower(cmd.Operation);
  if (cmd.GetHelp()) {
    if (auto help = operationHelp(cmd.Operation)) help(w);
    return false;
  }
  util::SetCliLoggerFormat(cmd.Service, cmd.Operation);
  RegisterSystemParamLists();
  if (auto r = getParamMapAndCheck(ctx); !r) {
    PrintOptionCheckError(cmd, r.error());
    return false;
  }
  return true;
}

}  // namespace orvex::system
