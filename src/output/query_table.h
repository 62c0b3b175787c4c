// The table of cli-output=table under cli-query: an object or a single
// value as one row, a list as one row per element (plain values spread over
// columns), keys in ascending byte order, the row-number column first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "config/output_info.h"
#include "jmespath/value.h"
#include "output/text_out.h"

namespace orvex::output {

// The option the query renderer's lookups name in their errors.
inline constexpr std::string_view kQueryOption = "cli-query";

// The value as a table; `query` is the effective query (its last segment
// names the column of a single value).
common::Result<std::string> formatTableResult(const jmespath::Value& value, const config::Output& output,
                                              std::string_view query);
// The same drawn into `out` a row at a time; nothing is drawn when it fails.
common::Result<void> formatTableResult(const jmespath::Value& value, const config::Output& output,
                                       std::string_view query, TextOut& out);

// ["No."] unless the row-number option reads as false; a value that is no
// boolean gives PARAM_INVALID_TYPE_VALUE_ERROR (plain).
common::Result<std::vector<std::string>> handleRowNumber(const config::Output& output);

}  // namespace orvex::output
