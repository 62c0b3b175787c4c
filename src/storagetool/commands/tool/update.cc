#include "storagetool/commands/tool/update.h"

#include <sys/stat.h>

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

struct UpdateArgs {
  bool force = false;
  int retryTimes = 3;
};

common::Result<> RunUpdate(const UpdateArgs& args, command::RunContext& ctx) {
  const int retryTime = args.retryTimes;
  auto paths = command::getUpdateFilePath();
  if (!paths) return common::Fail(command::ErrorFailure(common::ErrKind::Failed, paths.error()));
  // lstat: a link left where the old binary is set aside counts as set aside.
  struct stat st {};
  if (::lstat(paths->setAside.c_str(), &st) == 0) {
    ctx.console.line("Has already update, please restart vltutil");
    return {};
  }
  const command::ReleaseSite site = command::DefaultReleaseSite();
  auto latest = command::getLatestVersion(site, retryTime);
  if (!latest) return common::Fail(command::ErrorFailure(common::ErrKind::Failed, latest.error()));
  if (*latest == command::kToolVersion) {
    ctx.console.line("Current version is the lastest version, no need to update.");
    return {};
  }
  ctx.console.line(fmt::format("Current version is: {}, the latest version is: {}", command::kToolVersion,
                               assist::TerminalText(*latest)));
  if (!args.force && !ctx.console.confirm("Do you want update vltutil ? Please input (y/n) to confirm:")) {
    ctx.console.write("operation is canceled.");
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
