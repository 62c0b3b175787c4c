/*
 * Small helpers for errors and failure results. UseTagged and Rewrapped fill in a missing tag and
 * keep an existing one, FailedOutput pairs an error with the re-indented answer, and LastSegment
 * shortens an expression to a name.
 */
#include "output/render_common.h"

#include "common/editions.h"
#include "common/messages.h"
#include "util/json_indent.h"

namespace orvex::output {

std::string CliName() { return std::string(common::EditionCliName()); }

common::CliErrorType UseTagged(common::CliErrorType err) { return common::UseTagError(std::move(err)); }

// Only the tag is taken over from `cause`, not its kind.
common::CliErrorType Rewrapped(const common::CliErrorType& cause, std::string message) {
  return common::CliErrorType{std::move(message), cause.errTag == common::ErrTag::None ? common::ErrTag::Use
                                                                                       : cause.errTag};
}

common::CliErrorType OutOfMemoryError() {
  return common::CliErrorType{common::GetMessage("OUTPUT_OUT_OF_MEMORY_ERROR"), common::ErrTag::Cli,
                              common::ErrKind::AnswerTooLarge};
}

OutputText FailedOutput(std::string_view answer, common::CliErrorType err) {
  util::PrettyJson pretty = util::PrettyJsonText(answer);
  OutputText out{std::move(pretty.text), std::move(err), {}};
  if (!pretty.warning.empty()) out.notes.push_back(std::move(pretty.warning));
  return out;
}

// "a.b.c" gives "c"; an expression that ends in "." gives an empty text.
std::string_view LastSegment(std::string_view expression) {
  const size_t dot = expression.rfind('.');
  return dot == std::string_view::npos ? expression : expression.substr(dot + 1);
}

}  // namespace orvex::output
