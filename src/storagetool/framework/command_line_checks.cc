#include "storagetool/framework/command_line_checks.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::framework {
namespace {

std::optional<LineFault> RestFault(const WordsSlot& shape, FlagSet& flags, const std::vector<std::string>& rest) {
  if (auto r = flags.Parse(rest); !r) return LineFault{r.error(), true};
  if (flags.Args().empty()) return std::nullopt;
  if (shape.bareLeftovers) return LineFault{common::CliErrorType{std::string(texts::kInvalidArgs)}, true};
  return LineFault{
      common::CliErrorType{fmt::format("Invalid args \"[{}]\", please refer to help doc", common::Join(flags.Args(), " "))},
      true};
}

std::expected<std::string, LineFault> UrlOf(const CommandSpec& spec, const LineWords& words) {
  if (words.typed.empty()) {
    // No line to print: the command runs without a url.
    if (spec.runsWithoutUrl) return std::unexpected(LineFault{assist::NamedError(common::ErrKind::EmptyArgs)});
    return std::unexpected(LineFault{common::CliErrorType{std::string(texts::kInvalidArgs)}, true});
  }
  if (!SoundCloudUrl(spec, words.typed)) return std::unexpected(LineFault{NotWellFormatted(words.typed[0])});
  if (words.rest) return std::unexpected(*words.rest);
  return words.typed[0];
}

common::CliErrorType Reported(const LineFault& fault, const RunContext& ctx) {
  if (fault.helpFirst) ctx.showHelp();
  return fault.error;
}

}  // namespace

bool SoundCloudUrl(const CommandSpec& spec, const std::vector<std::string>& typed) {
  if (typed.empty()) return false;
  const std::string& url = typed[0];
  return url.starts_with("vlt://") && url.size() > 6 && (!spec.validateUrl || spec.validateUrl(url));
}

LineWords ParseWords(const CommandSpec& spec, FlagSet& flags, const std::vector<std::string>& typed) {
  LineWords words{.typed = typed};
  const WordsSlot& shape = spec.words;
  if (shape.leading > 0 && typed.size() >= shape.leading &&
      (!shape.parseRestWhen || shape.parseRestWhen(spec, typed))) {
    words.rest = RestFault(shape, flags, {typed.begin() + std::ptrdiff_t(shape.leading), typed.end()});
  }
  words.url = UrlOf(spec, words);
  return words;
}

common::Result<std::string> CheckedUrl(const LineWords& words, const RunContext& ctx) {
  if (!words.url) return common::Fail(Reported(words.url.error(), ctx));
  return *words.url;
}

common::Result<> CheckedRest(const LineWords& words, const RunContext& ctx) {
  if (words.rest) return common::Fail(Reported(*words.rest, ctx));
  return {};
}

}  // namespace orvex::storagetool::framework
