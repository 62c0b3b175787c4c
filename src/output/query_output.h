// Output by cli-output and cli-query: the query result as JSON, as a table
// or as TSV lines.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "config/output_info.h"
#include "output/decoded_value.h"
#include "output/output_text.h"
#include "output/query_table.h"

namespace orvex::output {

// Decodes the answer and renders it by `output`. Errors are tagged
// [USE_ERROR] and come with the answer pretty-printed. The waiter calls it
// with the format "json" and compares the text ("\"ACTIVE\"", no line end).
OutputText FormatOutput(const config::Output& output, std::string_view text);

// FormatOutput for a run that prints: a result shown as JSON, a table or
// TSV lines is printed to `w` (nullptr: standard output) as it is laid out,
// with its line end, and nullopt returned; any other rendering (a failure,
// the whole answer as JSON) is returned for PrintOutputText.
std::optional<OutputText> FormatOrPrintOutput(const config::Output& output, std::string_view text, std::ostream* w);

// FormatOutput after decoding: `value` is the decoded `text`. `output` is not
// changed (an empty query stands for the whole answer under CliName).
OutputText OutputDataByFormat(const config::Output& output, std::string_view text, const jmespath::Value& value);
OutputText OutputDataByFormat(const config::Output& output, std::string_view text, const Json& value);

// The value re-encoded (keys sorted, long integers with their digits) and
// pretty-printed; the note says when the re-encoded text could not be
// re-indented.
common::Result<OutputText> formatJsonResult(const jmespath::Value& value);
common::Result<OutputText> formatJsonResult(const Json& value);

// Appends the TSV lines of `value` to `out`; nested objects and lists are
// introduced by their upper-cased key and a tab.
void formatTsvResult(const jmespath::Value& value, std::string_view prefix, std::string& out);

}  // namespace orvex::output
