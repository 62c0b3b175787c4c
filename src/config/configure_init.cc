// `configure init`: the dialogue that starts the configuration from nothing.
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/configure_ops.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "config/terminal_input.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// Doubles as the switch for validation. checkInitParamValid looks for this text in a prompt:
// "Access Key ID [required]: " is checked and named "Access Key ID" in errors, while "Region: "
// lacks it, so any answer passes, an empty one too.
constexpr std::string_view kRequired = " [required]";
constexpr std::string_view kSkAgainPrompt = "Secret Access Key (again): ";

struct InitQuestion {
  std::string_view name;
  std::string_view prompt;
};
// Asked in this order. Each name becomes the key in the answers that setProfileValue reads, and
// getInitParam picks the hidden, typed-twice path by comparing with "secret-key", so renaming an
// entry changes both.
constexpr InitQuestion kInitPrompts[] = {{"access-key", "Access Key ID [required]: "},
                                        {"secret-key", "Secret Access Key [required]: "},
                                        {"region", "Region: "}};

bool isNeedInit() {
  common::ConfirmationWithOutLineWrap(
      common::GetMessage(common::CheckTarnwick() ? "ASK_SURE_INITIALIZE_TARNWICK" : "ASK_SURE_INITIALIZE"));
  // The result has two layers: an error means no usable answer was read, while a value of false is
  // a plain refusal. Either one makes the caller stop.
  auto yes = util::ReadUserConfirm();
  if (!yes) {
    common::Errorln(yes.error());
    return false;
  }
  if (!*yes) {
    common::Infoln(common::GetMessage("CANCELED_INITIALIZE"));
    return false;
  }
  return true;
}

common::Result<void> checkInitParamValid(std::string_view answer, std::string_view name, std::string_view prompt) {
  const auto pos = prompt.find(kRequired);
  if (pos == std::string_view::npos) return {};
  const std::string_view display = prompt.substr(0, pos);
  if (answer.empty()) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", display)));
  }
  return CheckParamLen(name, display, answer);
}

common::Result<std::string> readInitSk(std::string_view name, std::string_view prompt) {
  auto first = readAnonymousInputValue();
  if (!first) return common::Fail(common::UseTagError(first.error()));
  // Checked before the second prompt, so an empty or overlong key is refused without asking for it
  // again.
  if (auto r = checkInitParamValid(*first, name, prompt); !r) return common::Fail(common::UseTagError(r.error()));
  common::WriteText(nullptr, std::string(kSkAgainPrompt));
  auto again = readAnonymousInputValue();
  if (!again) return common::Fail(common::UseTagError(again.error()));
  // Compared before the wipe, which would destroy one side. The second copy is cleared on both
  // outcomes; the first is cleared here only on a mismatch, since on a match it moves to the
  // caller.
  const bool same = *first == *again;
  ClearByteMemory(*again);
  if (!same) {
    ClearByteMemory(*first);
    return common::Fail(common::UseTagError(common::GetMessage("DIFFERENT_VALUE_IN_TWO_TIMES_ERROR")));
  }
  return std::move(*first);
}

common::Result<void> getInitParam(common::InputParams& answers, const InitQuestion& q) {
  common::WriteText(nullptr, std::string(q.prompt));
  std::string answer;
  if (q.name == "secret-key") {
    auto sk = readInitSk(q.name, q.prompt);
    if (!sk) return common::Fail(sk.error());
    answer = std::move(*sk);
  } else {
    auto line = ReadInputLine(4096);
    if (!line) return common::Fail(common::UseTagError(line.error()));
    answer = TrimSpace(*line);
    if (auto r = checkInitParamValid(answer, q.name, q.prompt); !r) return r;
  }
  // Reached only after the checks passed, so a refused attempt stores nothing under this name.
  answers[std::string(q.name)] = common::MakeInputParam(std::move(answer));
  return {};
}

void normalInit(common::InputParams& answers) {
  auto created = createConfigurationByDea(util::Dea::Intl);
  if (!created) {
    common::Errorln(common::CliTagError(
        common::GetMessageWithOneParam("CONFIG_CONFIGURATION_INIT_ERROR", created.error().errMessage)));
    return;
  }
  configuration c = std::move(*created);
  Profile p("default");
  p.AuthMode = "AKSK";
  // Hands over the address of the local c, which must therefore already be moved out of created
  // and must outlive p.
  p.SetConfiguration(&c);
  if (auto r = setProfileValue(answers, p); !r) {
    common::Errorln(r.error());
    return;
  }
  c.modifyAndSetCurrentProfile(p);
  // Comes last, so a profile that setProfileValue refuses never replaces the stored configuration.
  if (auto r = replaceConfiguration(c); !r) {
    common::Errorln(r.error());
    return;
  }
  const std::string stars(56, '*');
  // 5 + 46 + 5 = 56 characters, the width of the star line.
  const std::string blank = "*****" + std::string(46, ' ') + "*****";
  common::Infoln(fmt::format("\n{}\n{}\n{}\n{}\n{}\n", stars, blank, common::GetMessage("CONFIG_INIT_SUCCESS"), blank,
                             stars));
  util::CliLogInfo(common::GetMessage("CONFIG_INIT_SUCCESS"));
}

}  // namespace

void InitConfigure() {
  if (common::InteractiveFlag) {
    common::Errorln(common::UseTagError(common::GetMessage("COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR")));
    return;
  }
  // The old configuration stays whole until the new one is written over it:
  // an answer given wrong twice, an interrupt or the end of input keep it.
  if (util::IsPathExist({util::CipherFilePath, util::ConfigFilePath, util::RootDirPath})) {
    if (!common::YesFlag && !isNeedInit()) return;
    // One -y covers this question only; resetting it keeps the flag from answering a later one.
    common::YesFlag = false;
  }
  util::CliLogInfoAndInfoln(
      common::GetMessageWithOneParam("CONFIGURE_INIT_TIPS", common::GetSupportUrl(common::docConfigure, Station())));
  common::InputParams answers;
  for (const InitQuestion& q : kInitPrompts) {
    // Each question gets two attempts of its own. A second refusal, or an end of input or
    // interrupt at any attempt, returns before normalInit.
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto r = getInitParam(answers, q);
      if (r) break;
      if (common::IsInputEndOrInterrupt(r.error())) {
        common::WriteText(nullptr, "\n");
        return;
      }
      common::Errorln(r.error());
      if (attempt == 1) return;
    }
  }
  normalInit(answers);
}

}  // namespace orvex::config
