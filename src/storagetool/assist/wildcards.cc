/*
 * Translates a wildcard into an anchored regular expression by a chain of replacements whose order
 * matters, then compiles it with RE2.
 */
#include "storagetool/assist/wildcards.h"

#include "storagetool/assist/text.h"
#include "storagetool/assist/uuid.h"

namespace orvex::storagetool::assist {

std::string AdaptWildcards(std::string_view pattern) {
  // Escaped wildcards hide behind placeholders while the rest is translated.
  const std::string questionMark = NewUuid();
  const std::string star = NewUuid();
  std::string s(pattern);
  ReplaceAll(s, "\\?", questionMark);
  ReplaceAll(s, "\\*", star);
  // The backslash comes first; later it would double the backslashes added for the other
  // characters.
  for (char special : std::string_view("\\^$.+{}()[]|")) {
    std::string escaped = "\\";
    escaped += special;
    ReplaceAll(s, std::string(1, special), escaped);
  }
  // Has to run before the star, whose ".*?" brings in a question mark of its own.
  ReplaceAll(s, "?", ".");
  ReplaceAll(s, "*", ".*?");
  ReplaceAll(s, questionMark, "\\?");
  ReplaceAll(s, star, "\\*");
  return "^" + s + "$";
}

common::Result<std::shared_ptr<const re2::RE2>> CompileWildcardInput(std::string_view pattern) {
  re2::RE2::Options options;
  options.set_dot_nl(true);
  options.set_log_errors(false);
  auto re = std::make_shared<const re2::RE2>(AdaptWildcards(pattern), options);
  if (!re->ok()) return common::Fail(common::CliErrorType{re->error()});
  return re;
}

}  // namespace orvex::storagetool::assist
