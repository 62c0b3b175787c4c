#include "cmd/orvex/wiring.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/auto_complete.h"
#include "cli/bridges.h"
#include "cli/credentials_install.h"
#include "cli/dispatch.h"
#include "cli/interactive_mode.h"
#include "cli/param_match.h"
#include "cli/service_call.h"
#include "cli/startup_checks.h"
#include "cli/system_help.h"
#include "clusteraccess/command/registry.h"
#include "model/builtin_commands.h"
#include "model/skip_verify.h"
#include "storagetool/vltutil/entry.h"
#include "model/timeout_params.h"
#include "system/configure_command.h"
#include "system/log_command.h"
#include "system/meta_command.h"
#include "system/template_command.h"
#include "system/update_command.h"
#include "system/version_command.h"

namespace orvex::entry {

void InstallHandlers() {
  const std::vector<std::string> mismatched = model::InstallBuiltinHandlers({
      {"configure", system::DoConfigureCmd},
      {"update", system::UpdateCli},
      {"meta", system::OperatorMeta},
      {"version", system::ShowVersion},
      {"auto-complete", cli::DoAutoCompleteCmd},
      {"log", system::DoLogCmd},
      {"template", system::DoTemplate},
  });
  if (!mismatched.empty()) {
    // A command table out of step with its handlers is a build fault.
    std::fprintf(stderr, "built-in command without table entry or handler: %s\n", mismatched.front().c_str());
    std::abort();
  }

  cli::DispatchHooks& hooks = cli::Hooks();
  hooks.handleVltCommand = cli::handleVltCommand;
  cli::Tools().VltRun = [](const std::vector<std::string>& args, std::string_view cloudType) {
    storagetool::vltutil::Run(args, cloudType);
  };
  cli::Tools().SetVltShare = storagetool::vltutil::SetShare;
  hooks.isQkeSupportCommand = cli::isQkeSupportCommand;
  hooks.handleQkeCommand = cli::handleQkeCommand;
  // The cluster commands end the process themselves when they fail.
  cli::Tools().QkeRun = [](const std::vector<std::string>& args) {
    if (int status = clusteraccess::command::Run(args, std::cout, std::cerr); status != 0) {
      std::cout.flush();
      std::exit(status);
    }
  };
  cli::Tools().QkeOptionTakesValue = clusteraccess::command::FlagTakesValue;
  hooks.BuildSkpSecureVerify = model::BuildSkpSecureVerify;
  hooks.CheckTimeoutParams = model::CheckTimeoutParams;
  hooks.processServiceCommand = cli::processServiceCommand;
  hooks.SystemHelp = cli::SystemHelp;
  hooks.execPrompt = cli::execPrompt;
  cli::InstallServiceCallHooks();
  cli::InstallCredentialHooks();
  hooks.promptUpdate = cli::promptUpdate;

  cli::SetReservedParamClassifier(cli::CheckIsReservedParam);
  cli::SetLatestVersionFetcher(system::GetLatestVersion);
}

}  // namespace orvex::entry
