// Report and snapshot records are one line each whatever a file name holds.
#pragma once

#include <string>
#include <string_view>

namespace orvex::storagetool::assist {

// CR, LF and the backslash as "\r", "\n" and "\\"; commas stay.
std::string EscapeReportRecord(std::string_view message);
// The same escaped text appended to `out`.
void AppendEscapedReportRecord(std::string& out, std::string_view message);
// The inverse, for every reader of report files.
std::string UnescapeReportRecord(std::string_view escaped);

}  // namespace orvex::storagetool::assist
