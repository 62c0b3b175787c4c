#include "storagetool/commands/tool/update.h"

#include <sys/stat.h>

#include <cstdio>

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/update_command.h"

namespace orvex::storagetool::commands::tool {
namespace {

using command::On;
using command::OptionSpec;
using command::OptionType;
using command::printLine;

struct UpdateArgs {
  bool force = false;
  int retryTimes = 3;
};

common::Result<> RunUpdate(const UpdateArgs& args, command::RunContext&) {
  const int retryTime = args.retryTimes;
  auto paths = command::getUpdateFilePath();
  if (!paths) {
    command::printError(paths.error());
    return common::Fail(paths.error());
  }
  struct stat st {};
  if (::lstat(paths->setAside.c_str(), &st) == 0) {
    printLine("Has already update, please restart vltutil");
    return {};
  }
  const command::ReleaseSite site = command::DefaultReleaseSite();
  auto latest = command::getLatestVersion(site, retryTime);
  if (!latest) {
    command::printError(latest.error());
    return common::Fail(latest.error());
  }
  if (*latest == command::kToolVersion) {
    printLine("Current version is the lastest version, no need to update.");
    return {};
  }
  printLine(fmt::format("Current version is: {}, the latest version is: {}", command::kToolVersion,
                        assist::TerminalText(*latest)));
  if (!args.force && !command::confirm("Do you want update vltutil ? Please input (y/n) to confirm:")) {
    std::fputs("operation is canceled.", stdout);
    return {};
  }
  return command::updateVersion(*paths, *latest, retryTime, site);
}

const OptionSpec kForce{.name = "f", .type = OptionType::Bool, .help = {{"-f=xxx", "force mode"}}};
const OptionSpec kRetryTimes{
    .name = "retrytimes",
    .type = OptionType::Int,
    .dflt = "3",
    .help = {{"-retrytimes=xxx",
              "the max retry times when enter an error,default value is 3, possible values are [1,10]"}},
};

}  // namespace

const command::CommandSpec kUpdate{
    .word = "update",
    .description = "update vltutil",
    .usage = {"cloud_url [options...]"},
    .summary = "check and update to latest version",
    .syntax = {{"Syntax:", {command::Opt(kForce, "xxx"), command::Opt(kRetryTimes, "xxx")}}},
    .options = {On(kForce, &UpdateArgs::force), On(kRetryTimes, &UpdateArgs::retryTimes)},
    .run = RunUpdate,
};

}  // namespace orvex::storagetool::commands::tool
