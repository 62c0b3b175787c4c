// The table of the rows and columns options (cli-output-rows,
// cli-output-cols, cli-output-num without cli-output).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "config/output_info.h"
#include "output/decoded_value.h"
#include "output/output_text.h"

namespace orvex::output {

// Decodes the answer and draws it with GetTableLines. On failure the answer
// pretty-printed, with OUTPUT_KNOWN_ERROR ("table") tagged [USE_ERROR].
OutputText TableOutput(const config::OutputInfo& info, std::string_view text);

// TableOutput for a run that prints: the table is printed to `w` (nullptr:
// standard output) as it is drawn, with its line end, and nullopt
// returned; a failure is returned as TableOutput returns it, nothing printed.
std::optional<OutputText> PrintTableOutput(const config::OutputInfo& info, std::string_view text, std::ostream* w);

// Draws `value` by the rows expression (FilterExpression) and columns
// (Fields) of `info`: an object as one row, a list as one row per element, a
// single value as one row. Errors are tagged [USE_ERROR] (an unsupported
// kind [CLI_ERROR]). `info` is not changed.
common::Result<std::string> GetTableLines(const config::OutputInfo& info, const jmespath::Value& value);
common::Result<std::string> GetTableLines(const config::OutputInfo& info, const Json& value);

}  // namespace orvex::output
