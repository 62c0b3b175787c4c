#include "cmd/orvex/wiring.h"

#include "cli/auto_complete.h"
#include "cli/bridges.h"
#include "cli/credentials_install.h"
#include "cli/dispatch.h"
#include "cli/param_match.h"
#include "cli/service_call.h"
#include "cli/startup_checks.h"
#include "cli/system_help.h"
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
  auto& commands = cli::systemCommands();
  commands["version"] = system::ShowVersion;
  commands["update"] = system::UpdateCli;
  commands["meta"] = system::OperatorMeta;
  commands["configure"] = system::DoConfigureCmd;
  commands["auto-complete"] = cli::DoAutoCompleteCmd;
  commands["log"] = system::DoLogCmd;
  commands["template"] = system::DoTemplate;

  cli::DispatchHooks& hooks = cli::Hooks();
  hooks.handleVltCommand = cli::handleVltCommand;
  cli::Tools().VltRun = [](const std::vector<std::string>& args, std::string_view cloudType) {
    storagetool::vltutil::Run(args, cloudType);
  };
  hooks.isQkeSupportCommand = cli::isQkeSupportCommand;
  hooks.handleQkeCommand = cli::handleQkeCommand;
  hooks.BuildSkpSecureVerify = model::BuildSkpSecureVerify;
  hooks.CheckTimeoutParams = model::CheckTimeoutParams;
  hooks.processServiceCommand = cli::processServiceCommand;
  hooks.SystemHelp = cli::SystemHelp;
  cli::InstallServiceCallHooks();
  cli::InstallCredentialHooks();
  hooks.promptUpdate = cli::promptUpdate;

  cli::SetReservedParamClassifier(cli::CheckIsReservedParam);
  cli::SetLatestVersionFetcher(system::GetLatestVersion);
}

std::vector<cli::Suggest> AutoCompletion(const cli::Complete&, model::Context&) { return {}; }

}  // namespace orvex::entry
