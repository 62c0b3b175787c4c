// The output formatter's entry points: the answer of a successful call as
// JSON (optionally narrowed by the JSON filter), as the table of the rows and
// columns options, or by cli-output / cli-query.
//
//   config::OutputInfo info = ...;                  // from CheckAndSetOutputParams
//   output::ProcessOutput(body, info, nullptr);     // prints to standard output
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "common/errors.h"
#include "config/output_info.h"
#include "output/output_text.h"
#include "util/json_check.h"

namespace orvex::output {

// Prints the rendering of `text` and a line end to `w` (nullptr: standard
// output). A rendering error is printed first, as a warning without its tag;
// the answer is printed in any case. An empty text prints nothing. Fails
// only when memory ran out on the way (OUTPUT_OUT_OF_MEMORY_ERROR
// [CLI_ERROR], ErrKind::AnswerTooLarge): what was printed before stays.
// `checkedJson`: the text is known to be one IndentJson re-indents (a
// JsonChecker read it as it arrived); it is then not read again to check it,
// and laid out in pieces at once between `cuts` (the checker's Cuts).
[[nodiscard]] common::Result<void> ProcessOutput(std::string_view text, const config::OutputInfo& info,
                                                std::ostream* w, bool checkedJson = false,
                                                std::span<const util::JsonCut> cuts = {});

// Chooses the renderer: QueryOutput, else "table", else "raw"; any other
// format gives the text unchanged with UNSUPPORTED_PRINT_FORMAT_ERROR
// [CLI_ERROR].
OutputText GetOutputStr(const config::OutputInfo& info, std::string_view text);

// The answer pretty-printed, narrowed by the JSON filter when there is one.
OutputText JsonOutput(const config::OutputInfo& info, std::string_view text);

// The answer narrowed by the JSON filter (compact JSON), or unchanged when
// there is none; on error the answer unchanged with OUTPUT_KNOWN_ERROR or
// JSON_JMESPATH_QUERY_PRINT_ERROR [USE_ERROR].
OutputText GetFilteredJsonResult(const config::OutputInfo& info, std::string_view text);

// Prints `err` (its message, no tag) and the notes as warnings, then the text
// and a line end.
void PrintOutputText(const OutputText& out, std::ostream* w);

}  // namespace orvex::output
