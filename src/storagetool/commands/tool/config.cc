#include "storagetool/commands/tool/config.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/credentials.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/shared_options.h"

namespace orvex::storagetool::commands::tool {
namespace {

using command::On;
using command::OptionSpec;
using command::OptionType;
using command::printLine;

// The keys typed on the command line; each is "n/a" when not typed, and
// empty when not taken.
struct ConfigArgs {
  std::string endpoint, ak, sk, token;
  bool interactive = false, crr = false;
  command::LineWords words;  // none taken
};

void Ask(std::string_view what, std::string& target, bool hidden, std::string_view suffix) {
  const std::string prompt = fmt::format("Please input your {}{}:", what, suffix);
  auto answer = hidden ? command::getPasswordInput(prompt) : command::getUserInput(prompt);
  if (answer && !answer->empty()) target = *answer;
}

common::Result<> RunConfig(const ConfigArgs& args, command::RunContext& ctx) {
  if (const auto& words = args.words.typed; !words.empty()) {
    ctx.showHelp();
    printLine(fmt::format("Error: Invalid args: [{}]", common::Join(words, " ")));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  // Not taken while refreshAKSK is off: then nothing is typed ("n/a").
  const bool typed = command::features::GlobalEnabled("refreshAKSK");
  auto value = [&](const std::string& given) { return typed ? given : std::string("n/a"); };
  std::string endpoint = value(args.endpoint), ak = value(args.ak), sk = value(args.sk), token = value(args.token);
  const std::string suffix = args.crr ? "Crr" : "";
  if (args.interactive) {
    Ask("ak", ak, false, suffix);
    Ask("sk", sk, true, suffix);
    Ask("endpoint", endpoint, false, suffix);
    // A token is as secret as the secret key.
    Ask("token", token, true, suffix);
  }
  command::ConfigMap keys;
  const std::string_view e = common::TrimSpace(endpoint);
  if (!e.empty() && e != "n/a") keys["endpoint" + suffix] = std::string(e);
  auto owner = command::getEncryptComponentPath();
  if (!owner) {
    command::printError(owner.error());
    return common::Fail(owner.error());
  }
  bool encryptFailed = false;  // doEncrypt prints its own failure
  // Parallel runs take turns; a run killed at any point leaves the old or
  // the new credentials, both decrypting.
  auto written = command::WithConfigWriteLock([&]() -> common::Result<> {
    if (auto r = command::doEncrypt(suffix, *owner, ak, sk, token, keys); !r) {
      encryptFailed = true;
      return r;
    }
    printLine("Config file url:");
    printLine("  " + command::Config().configFileUrl);
    printLine("");
    return command::InitConfigFile(keys, false);
  });
  if (!written) {
    if (encryptFailed) return written;
    command::printError(written.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  command::Config().configFileAbsent = false;
  printLine("Update config file successfully!");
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

const command::CommandSpec kConfig{
    .word = "config",
    .group = command::Group::Additional,
    .availability = command::Availability::AlwaysOn,
    .description = "update the configuration file",
    .usage = {"[options...]"},
    .summary = "update the configuration file",
    .syntax = {{"Syntax 1:", {command::Opt(command::shared::kConfig, "xxx")}},
               {"Syntax 2:",
                {command::Req(kInteractive), command::Opt(kCrr), command::Opt(command::shared::kConfig, "xxx")}},
               {"Syntax 3:",
                {command::Opt(kEndpoint, "xxx"), command::Opt(kAk, "xxx"), command::Opt(kSk, "xxx"),
                 command::Opt(kToken, "xxx"), command::Opt(kCrr), command::Opt(command::shared::kConfig, "xxx")},
                {},
                "refreshAKSK"}},
    .options = {On(kEndpoint, &ConfigArgs::endpoint), On(kAk, &ConfigArgs::ak), On(kSk, &ConfigArgs::sk),
                On(kToken, &ConfigArgs::token), On(kInteractive, &ConfigArgs::interactive),
                &command::shared::kCredentials, On(kCrr, &ConfigArgs::crr), &command::shared::kConfig},
    .setUp = {.parsed = false},
    .words = command::WordsIn<&ConfigArgs::words>(),
    .run = RunConfig,
};

}  // namespace orvex::storagetool::commands::tool
