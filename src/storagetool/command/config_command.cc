/*
 * Lets a user store an endpoint and credentials by wiring three hooks into DefaultCommand: one
 * binds the options to fields, one runs the update, one prints the help page. The fields start at
 * the placeholder "n/a", are replaced by options and then by interactive answers, and are gathered
 * into a key map. Encrypting the secrets and writing the file happen together under the config
 * write lock.
 */
#include "storagetool/command/config_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/console.h"
#include "storagetool/command/credentials.h"
#include "storagetool/command/default_command.h"
#include "storagetool/command/features/feature_config.h"

namespace orvex::storagetool::command {
namespace {

// The hooks capture `this`, so an instance has to stay where it was constructed; initConfig builds
// it in place inside the shared pointer.
class ConfigCommand : public DefaultCommand {
 public:
  ConfigCommand() : DefaultCommand("config", {"[options...]"}, "update the configuration file", true) {
    define = [this](FlagSet& flags) {
      // "n/a" marks a value that was not given. It is assigned ahead of the feature test because,
      // with "refreshAKSK" off, no option sets these fields and doEncrypt still needs the
      // placeholder to leave the keys out.
      endpoint = ak = sk = token = "n/a";
      if (features::GlobalEnabled("refreshAKSK")) {
        flags.String(&endpoint, "e", "n/a", "");
        flags.String(&ak, "i", "n/a", "");
        flags.String(&sk, "k", "n/a", "");
        flags.String(&token, "t", "n/a", "");
      }
      flags.Bool(&interactive, "interactive", false, "");
      flags.Bool(&crr, "crr", false, "");
    };
    action = [this] { return Run(); };
    help = [] { Help(); };
  }

 private:
  static void Help();
  common::Result<> Run();
  void Ask(std::string_view what, std::string& target, bool hidden, std::string_view suffix);

  std::string endpoint, ak, sk, token;
  bool interactive = false, crr = false;
};

void ConfigCommand::Ask(std::string_view what, std::string& target, bool hidden, std::string_view suffix) {
  // With -crr, "ak" and the suffix give "Please input your akCrr:".
  const std::string prompt = fmt::format("Please input your {}{}:", what, suffix);
  auto answer = hidden ? getPasswordInput(prompt) : getUserInput(prompt);
  // An empty answer or a failed read keeps the current value, so pressing Enter leaves what an
  // option set, or the placeholder.
  if (answer && !answer->empty()) target = *answer;
}

common::Result<> ConfigCommand::Run() {
  if (!flagSet.Args().empty()) {
    showHelp();
    printLine(fmt::format("Error: Invalid args: [{}]", common::Join(flagSet.Args(), " ")));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  // The suffix becomes part of the stored names: with -crr the endpoint goes under "endpointCrr"
  // and does not touch "endpoint".
  const std::string suffix = crr ? "Crr" : "";
  if (interactive) {
    Ask("ak", ak, false, suffix);
    Ask("sk", sk, true, suffix);
    Ask("endpoint", endpoint, false, suffix);
    // A token is as secret as the secret key.
    Ask("token", token, true, suffix);
  }
  ConfigMap keys;
  const std::string_view e = common::TrimSpace(endpoint);
  // A blank or placeholder endpoint adds no entry to the map; " host " is stored as "host".
  if (!e.empty() && e != "n/a") keys["endpoint" + suffix] = std::string(e);
  auto owner = getEncryptComponentPath();
  if (!owner) {
    printError(owner.error());
    return common::Fail(owner.error());
  }
  bool encryptFailed = false;  // doEncrypt prints its own failure
  // Parallel runs take turns; a run killed at any point leaves the old or
  // the new credentials, both decrypting.
  auto written = WithConfigWriteLock([&]() -> common::Result<> {
    if (auto r = doEncrypt(suffix, *owner, ak, sk, token, keys); !r) {
      // The result alone does not tell which step failed, so the flag records that the message is
      // already on the screen.
      encryptFailed = true;
      return r;
    }
    printLine("Config file url:");
    printLine("  " + Config().configFileUrl);
    printLine("");
    // Comes after doEncrypt, which adds the credential entries to `keys`; writing earlier would
    // miss them.
    return InitConfigFile(keys, false);
  });
  if (!written) {
    if (encryptFailed) return written;
    printError(written.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  // Reached only after a successful write; the failure paths above leave the state as it was.
  Config().configFileAbsent = false;
  printLine("Update config file successfully!");
  return {};
}

void ConfigCommand::Help() {
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  // Declared after `english`, which it may refer to for the rest of the function.
  const i18n::PrinterWrapper& p = i18n::GetCurrentPrinter() ? *i18n::GetCurrentPrinter() : english;
  const auto globals = features::GetFeatureConstrains("config").globals;
  printHelpBlock(p, "Summary:", p.Sprintf("update the configuration file"));
  printHelpBlock(p, "Syntax 1:", "vltutil config [-config=xxx]");
  printHelpBlock(p, "Syntax 2:", "vltutil config -interactive [-crr] [-config=xxx]");
  // The same feature decides whether these options are parsed, which keeps the page in step with
  // the parser.
  if (features::GlobalEnabled("refreshAKSK")) {
    printHelpBlock(p, "Syntax 3:", "vltutil config [-e=xxx] [-i=xxx] [-k=xxx] [-t=xxx] [-crr] [-config=xxx]");
  }
  p.Printf("Options:");
  printHelpEntry(p, "-interactive", "update the configuration file through interactive mode");
  commandCommonHelp(p, globals);
  printHelpEntry(p, "-crr", "update the configuration file for crr");
  printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
}

}  // namespace

std::shared_ptr<Command> initConfig() { return std::make_shared<ConfigCommand>(); }

}  // namespace orvex::storagetool::command
