#include "storagetool/commands/tool/update.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/text.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/update_command.h"

namespace orvex::storagetool::commands::tool {
namespace {

using framework::On;
using framework::OptionSpec;
using framework::OptionType;

struct UpdateArgs {
  bool force = false;
  int retryTimes = 3;
};

common::Result<> RunUpdate(const UpdateArgs& args, framework::RunContext& ctx) {
  const int retryTime = args.retryTimes;
  auto paths = framework::getUpdateFilePath();
  if (!paths) return common::Fail(framework::ErrorFailure(common::ErrKind::Failed, paths.error()));
  // lstat: a link left where the old binary is set aside counts as set aside.
  struct stat st {};
  if (::lstat(paths->setAside.c_str(), &st) == 0) {
    ctx.console.line("Has already update, please restart vltutil");
    return {};
  }
  const framework::ReleaseSite site = framework::DefaultReleaseSite();
  auto latest = framework::getLatestVersion(site, retryTime);
  if (!latest) return common::Fail(framework::ErrorFailure(common::ErrKind::Failed, latest.error()));
  if (*latest == framework::kToolVersion) {
    ctx.console.line("Current version is the lastest version, no need to update.");
    return {};
  }
  ctx.console.line(fmt::format("Current version is: {}, the latest version is: {}", framework::kToolVersion,
                               assist::TerminalText(*latest)));
  if (!args.force && !ctx.console.confirm("Do you want update vltutil ? Please input (y/n) to confirm:")) {
    ctx.console.write("operation is canceled.");
    return {};
  }
  return framework::updateVersion(*paths, *latest, retryTime, site);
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

const framework::CommandSpec kUpdate{
    .word = "update",
    .description = "update vltutil",
    .usage = {"cloud_url [options...]"},
    .summary = "check and update to latest version",
    .syntax = {{"Syntax:", {framework::Opt(kForce, "xxx"), framework::Opt(kRetryTimes, "xxx")}}},
    .options = {On(kForce, &UpdateArgs::force), On(kRetryTimes, &UpdateArgs::retryTimes)},
    .run = RunUpdate,
};

}  // namespace orvex::storagetool::commands::tool
