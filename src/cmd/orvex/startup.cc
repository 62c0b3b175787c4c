#include "cmd/orvex/startup.h"

#include <signal.h>

#include <iostream>

#include "cli/bridges.h"
#include "cli/completion_engine.h"
#include "cli/completion_request.h"
#include "cli/dispatch.h"
#include "cli/startup_checks.h"
#include "cmd/orvex/crash_report.h"
#include "cmd/orvex/wiring.h"
#include "common/console.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/cipher_key.h"
#include "config/config_startup.h"
#include "config/privacy.h"
#include "resource/request_urls.h"
#include "util/cli_path.h"
#include "util/crypto_init.h"

namespace orvex::entry {

std::pair<std::shared_ptr<model::Context>, common::Result<void>> initCli(std::vector<std::string>& args) {
  auto ctx = model::NewContext();
  const auto done = [&](common::Result<void> r) { return std::make_pair(ctx, std::move(r)); };
  common::SetCLIWorkMode(args);
  // A cluster command's value may follow its option as the next word, so its
  // words keep their order and are checked by the cluster commands alone.
  const bool clusterCommand = cli::isQkeSupportCommand(args);
  if (!clusterCommand) cli::ShuffleInputParams(args);
  auto conf = std::make_shared<config::Conf>();
  ctx->Command->Conf = conf;
  if (auto r = config::SetDefaultPathAndGlobalMode(*conf, args); !r) return done(r);
  if (!clusterCommand) {
    if (auto r = cli::CheckDuplicateParam(args); !r) return done(r);
  }
  cli::Compatible();
  if (auto r = util::SetCliAbsPath(); !r) return done(r);
  if (auto r = resource::SetDependencyRequestUrl(); !r) return done(r);
  InstallCrashReport();
  return done(cli::SetCliLogger());
}

int Main(int argc, char** argv) { return MainWith(argc, argv, InstallHandlers); }

int MainWith(int argc, char** argv, const std::function<void()>& installHandlers) {
  std::vector<std::string> args(argv, argv + argc);
  util::InitCrypto();
  // Under a file-size limit a write must fail with the system's error, not
  // end the process half-way.
  signal(SIGXFSZ, SIG_IGN);
  common::MessageLanguage = common::GetOsLang();
  installHandlers();

  const std::optional<cli::Complete> completion = cli::ParseAutoCompletionForBash();
  auto [ctx, started] = initCli(args);
  if (!started) {
    // A completion stays silent; either way the run failed, and a caller
    // must not read it as a success.
    if (!completion) common::Errorln(started.error());
    return kFailedStartUp;
  }
  if (completion) {
    const std::vector<cli::Suggest> suggestions = cli::AutoCompletion(*completion, *ctx);
    if (common::CheckOrvexToolkit()) {
      cli::PrintAutoCompleteForToolKit(std::cout, suggestions, completion->CurrentArgs);
    } else {
      cli::PrintAutoComplete(std::cout, suggestions, completion->CurrentArgs);
    }
    return 0;
  }
  config::Conf& conf = *ctx->Command->Conf;
  if (!common::IsConfigureCommand(args) && !config::ConfirmAccessToNetwork(conf)) return 0;
  config::UpdateCipher(conf);
  cli::ProcessCommand(*ctx, args);
  return ctx->ExitStatus;
}

}  // namespace orvex::entry
