// Pieces the renderers share: tagging, the failure result with the answer
// pretty-printed, and the command name under which a whole answer is wrapped.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "output/output_text.h"

namespace orvex::output {

// A plain (untagged) error.
inline common::CliErrorType PlainError(std::string message) {
  return common::CliErrorType{std::move(message), common::ErrTag::None};
}

// The command name ("orvex"), the member name under which a whole answer is
// wrapped for tables and TSV.
std::string CliName();

// `err` with its own tag, or [USE_ERROR] when it has none.
common::CliErrorType UseTagged(common::CliErrorType err);

// A new message under the tag of `cause` ([USE_ERROR] when it has none).
common::CliErrorType Rewrapped(const common::CliErrorType& cause, std::string message);

// OUTPUT_OUT_OF_MEMORY_ERROR [CLI_ERROR], ErrKind::AnswerTooLarge.
common::CliErrorType OutOfMemoryError();

// What `render` gives, or, when memory ran out on the way, no text and
// OutOfMemoryError: the renderers' entry points hand no exception on.
template <class Render>
OutputText Guarded(Render&& render) {
  try {
    return render();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return OutputText{{}, OutOfMemoryError(), {}};
}

// The answer pretty-printed (its re-indenting warning as a note) with `err`.
OutputText FailedOutput(std::string_view answer, common::CliErrorType err);

// The last segment of an expression: the text after its last "." (all of it
// without one).
std::string_view LastSegment(std::string_view expression);

}  // namespace orvex::output
