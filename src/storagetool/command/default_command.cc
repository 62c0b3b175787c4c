/*
 * Carries one command line from words to action: it starts from clean per-run state, declares and
 * parses the options, sets the run up and then calls the subclass's runAction(). A failure at one
 * step returns at once, so later steps can rely on the earlier ones.
 */
#include "storagetool/command/default_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/registry.h"
#include "storagetool/command/run_set_up.h"

namespace orvex::storagetool::command {


bool DefaultCommand::printHelp() { return false; }

void DefaultCommand::showHelp() {
  if (!printHelp()) usage();
}

common::Result<> DefaultCommand::parse(const std::vector<std::string>& words, StorageClients& clients) {
  runCounters.reset();
  clients_ = &clients;
  // A new set drops the options and words of the previous parse, so the declarations below don't
  // meet their own names again.
  flagSet = FlagSet();
  defineOptions(flagSet);
  DeclareSetUpOptions(setUpNames_, features::GlobalEnabled("refreshAKSK"), setUp, flagSet);
  if (auto r = flagSet.Parse(words); !r) {
    showHelp();
    printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto r = ReadSetUpOptionsAfterWords(setUpNames_, flagSet.Args(), setUp); !r) return r;
  // A command without an action ends here with success, before the run's set-up and its credential
  // check.
  if (!hasAction()) return {};
  auto budget = SetUpRun(setUp, setUpNames_, !additional_ && !skipCheckAkSk, clients);
  if (!budget) return common::Fail(budget.error());
  failedCount = *budget;
  return runAction();
}

std::chrono::system_clock::time_point DefaultCommand::printStart() {
  // With showStartTime off nothing is printed and the clock's epoch comes back, which a caller can
  // tell from a real start time.
  if (!ConfigIsTrue("showStartTime")) return {};
  const auto now = std::chrono::system_clock::now();
  printLine(fmt::format("Start at {}\n", assist::FormatStartTime(now, assist::GetLoggerTimeLoc(Config().configMap))));
  return now;
}

// Works on the options the last parse() declared in flagSet, so it has to come after one.
common::Result<> DefaultCommand::checkArgs(const std::vector<std::string>& words) {
  return ParseWithoutLeftovers(flagSet, words, [this] { showHelp(); });
}

}  // namespace orvex::storagetool::command
