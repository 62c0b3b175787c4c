/*
 * Stands between the typed words and a command's work: one function refuses positional words that
 * nobody asked for, the other picks out the cloud URL and hands the rest back to the line. Neither
 * keeps state; a refusal travels back as an error result.
 */
#include "storagetool/command/command_line_checks.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/i18n/error_texts.h"

namespace orvex::storagetool::command {

common::Result<> ParseWithoutLeftovers(FlagSet& flags, const std::vector<std::string>& words,
                                       const std::function<void()>& showHelp) {
  if (auto r = flags.Parse(words); !r) {
    showHelp();
    return r;
  }
  if (!flags.Args().empty()) {
    showHelp();
    return common::Fail(common::CliErrorType{
        fmt::format("Invalid args \"[{}]\", please refer to help doc", common::Join(flags.Args(), " "))});
  }
  return {};
}

common::Result<std::string> CloudUrlOf(CommandLine& line, bool emptyIsItsOwnError,
                                       const std::function<bool(std::string_view)>& validate) {
  const std::vector<std::string> args = line.Args();
  if (args.empty()) {
    if (emptyIsItsOwnError) return assist::FailNamed(common::ErrKind::EmptyArgs);
    line.showHelp();
    return common::Fail(common::CliErrorType{std::string(texts::kInvalidArgs)});
  }
  const std::string& url = args[0];
  if (!url.starts_with("vlt://") || url.size() <= 6 || (validate && !validate(url))) {
    return common::Fail(NotWellFormatted(url));
  }
  if (auto r = line.checkArgs(std::vector<std::string>(args.begin() + 1, args.end())); !r) {
    return common::Fail(r.error());
  }
  return url;
}

}  // namespace orvex::storagetool::command
