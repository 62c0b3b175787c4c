#include "storagetool/commands/tool/config.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/credentials.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/shared_options.h"

namespace orvex::storagetool::commands::tool {
namespace {

using framework::On;
using framework::OptionSpec;
using framework::OptionType;

// The keys typed on the command line; each is "n/a" when not typed, and
// empty when not taken.
struct ConfigArgs {
  std::string endpoint, ak, sk, token;
  bool interactive = false, crr = false;
  framework::LineWords words;  // none taken
};

void Ask(framework::Console& console, std::string_view what, std::string& target, bool hidden, std::string_view suffix) {
  const std::string prompt = fmt::format("Please input your {}{}:", what, suffix);
  auto answer = hidden ? console.askHidden(prompt) : console.ask(prompt);
  if (answer && !answer->empty()) target = *answer;
}

common::Result<> RunConfig(const ConfigArgs& args, framework::RunContext& ctx) {
  if (const auto& words = args.words.typed; !words.empty()) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs,
                            framework::texts::Error(framework::texts::InvalidArgsOf(common::Join(words, " "))));
  }
  // Not taken while refreshAKSK is off: then nothing is typed ("n/a").
  const bool typed = framework::features::GlobalEnabled("refreshAKSK");
  auto value = [&](const std::string& given) { return typed ? given : std::string("n/a"); };
  std::string endpoint = value(args.endpoint), ak = value(args.ak), sk = value(args.sk), token = value(args.token);
  const std::string suffix = args.crr ? "Crr" : "";
  if (args.interactive) {
    Ask(ctx.console, "ak", ak, false, suffix);
    Ask(ctx.console, "sk", sk, true, suffix);
    Ask(ctx.console, "endpoint", endpoint, false, suffix);
    // A token is as secret as the secret key.
    Ask(ctx.console, "token", token, true, suffix);
  }
  framework::ConfigMap keys;
  const std::string_view e = common::TrimSpace(endpoint);
  if (!e.empty() && e != "n/a") keys["endpoint" + suffix] = std::string(e);
  auto owner = framework::getEncryptComponentPath();
  if (!owner) return common::Fail(framework::ErrorFailure(common::ErrKind::Failed, owner.error()));
  bool encryptFailed = false;  // doEncrypt prints its own failure
  // Parallel runs take turns; a run killed at any point leaves the old or
  // the new credentials, both decrypting.
  auto written = framework::WithConfigWriteLock([&]() -> common::Result<> {
    if (auto r = framework::doEncrypt(suffix, *owner, ak, sk, token, keys); !r) {
      encryptFailed = true;
      return r;
    }
    ctx.console.line("Config file url:");
    ctx.console.line("  " + ctx.settings.configFileUrl);
    ctx.console.line("");
    return framework::InitConfigFile(keys, false);
  });
  if (!written) {
    if (encryptFailed) return written;
    return common::Fail(framework::ErrorFailure(common::ErrKind::Executed, written.error()));
  }
  framework::NoteConfigFileWritten();
  ctx.console.line("Update config file successfully!");
  return {};
}

// The keys this command writes; the run's set-up takes no credentials for it.
constexpr OptionSpec Key(std::string_view name) {
  return {.name = name, .type = OptionType::Text, .dflt = "n/a", .globalKey = "refreshAKSK", .onlyWhileOn = true};
}
const OptionSpec kEndpoint = Key("e"), kAk = Key("i"), kSk = Key("k"), kToken = Key("t");
const OptionSpec kInteractive{.name = "interactive", .type = OptionType::Bool,
                              .help = {{"-interactive", "update the configuration file through interactive mode"}}};
const OptionSpec kCrr{.name = "crr", .type = OptionType::Bool,
                      .help = {{"-crr", "update the configuration file for crr"}}};

}  // namespace

const framework::CommandSpec kConfig{
    .word = "config",
    .group = framework::Group::Additional,
    .availability = framework::Availability::AlwaysOn,
    .description = "update the configuration file",
    .usage = {"[options...]"},
    .summary = "update the configuration file",
    .syntax = {{"Syntax 1:", {framework::Opt(framework::shared::kConfig, "xxx")}},
               {"Syntax 2:",
                {framework::Req(kInteractive), framework::Opt(kCrr), framework::Opt(framework::shared::kConfig, "xxx")}},
               {"Syntax 3:",
                {framework::Opt(kEndpoint, "xxx"), framework::Opt(kAk, "xxx"), framework::Opt(kSk, "xxx"),
                 framework::Opt(kToken, "xxx"), framework::Opt(kCrr), framework::Opt(framework::shared::kConfig, "xxx")},
                {},
                "refreshAKSK"}},
    .options = {On(kEndpoint, &ConfigArgs::endpoint), On(kAk, &ConfigArgs::ak), On(kSk, &ConfigArgs::sk),
                On(kToken, &ConfigArgs::token), On(kInteractive, &ConfigArgs::interactive),
                &framework::shared::kCredentials, On(kCrr, &ConfigArgs::crr), &framework::shared::kConfig},
    .setUp = {.parsed = false},
    .words = framework::WordsIn<&ConfigArgs::words>(),
    .run = RunConfig,
};

}  // namespace orvex::storagetool::commands::tool
