/*
 * Turns the raw command words and a few environment variables into start-up decisions.
 * SetCLIWorkMode stores its result in the shared flags of run_flags.h, while the other functions
 * return theirs and change nothing.
 */
#include "common/run_mode.h"

#include <cctype>
#include <cstdlib>

#include "common/run_flags.h"

namespace orvex::common {
namespace {

std::string_view Env(const char* name) {
  // The view points into the environment itself, so it must not be kept across a setenv of the
  // same variable.
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

}  // namespace

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void SetCLIWorkMode(const std::vector<std::string>& args) {
  // Cleared first, so a second call starts afresh instead of adding to the flags of an earlier
  // command.
  DebugFlag = DryRunFlag = YesFlag = false;
  for (const std::string& word : args) {
    if (EqualFold(word, "--debug")) {
      DebugFlag = true;
    } else if (EqualFold(word, "--dryrun")) {
      DryRunFlag = true;
    } else if (EqualFold(word, "-y")) {
      YesFlag = true;
    }
    // Within one scan flags only turn on, so later words cannot matter.
    if (DebugFlag && DryRunFlag && YesFlag) break;
  }
}

std::string GetOsLang() {
  // The POSIX order of precedence: the first non-empty of the three decides.
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Env(name);
    if (!locale.empty()) break;
  }
  // Simplified Chinese only; Traditional (zh_TW, zh_HK, zh_Hant) gives English.
  for (std::string_view simplified : {"zh_CN", "zh_SG", "zh_Hans", "zh-CN", "zh-Hans"})
    if (locale.starts_with(simplified)) return "cn";
  return "en";
}

bool IsConfigureCommand(const std::vector<std::string>& args) {
  return args.size() > 1 && EqualFold(args[1], "configure");
}

bool CheckOrvexToolkit() { return Env("STACK") == "orvex-toolkit"; }
bool CheckTarnwick() { return Env("STACK") == "tarnwick"; }

}  // namespace orvex::common
