#include "storagetool/framework/command.h"

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/run_set_up.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::framework {

Command::Command(const CommandSpec& spec) : spec_(spec) {
  LoadConstraints(spec.word, params_, globals_);
}

void Command::printHelp() { PrintHelpPage(spec_, helpPrinter(), params_, globals_); }

common::Result<> Command::parse(const std::vector<std::string>& words, StorageClients& clients) {
  flags_ = FlagSet();
  args_ = spec_.run.typed.make();
  payer_.clear();
  DeclareOptions(spec_, params_, globals_, args_.get(), flags_, &payer_);
  DeclareSetUpOptions(spec_.setUp, features::GlobalEnabled("refreshAKSK"), setUp_, flags_);
  if (auto r = flags_.Parse(words); !r) {
    printHelp();
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, r.error()));
  }
  if (auto r = ReadSetUpOptionsAfterWords(spec_.setUp, flags_.Args(), setUp_); !r) return r;
  const bool checkCredentials = spec_.group != Group::Additional && !spec_.skipCheckAkSk;
  auto settings = SetUpRun(setUp_, spec_.setUp, checkCredentials, clients);
  if (!settings) return common::Fail(settings.error());
  // After the set-up: a set-up option typed after the words is not read.
  LineWords parsed = ParseWords(spec_, flags_, std::vector<std::string>(flags_.Args()));
  if (spec_.words.slot && spec_.words.args == spec_.run.typed.args) *spec_.words.slot(args_.get()) = std::move(parsed);
  // Every run counts on its own: a line of the shell starts from none.
  progress::Context counters;
  RunContext ctx{.showHelp = [this] { printHelp(); },
                 .client = clients.main(),
                 .clients = &clients,
                 .counters = counters,
                 .payer = payer_,
                 .settings = std::move(*settings)};
  return spec_.run.typed.run(args_.get(), ctx);
}

}  // namespace orvex::storagetool::framework
