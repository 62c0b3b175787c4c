#include "storagetool/assist/record_escape.h"

namespace orvex::storagetool::assist {

std::string EscapeReportRecord(std::string_view message) {
  // Most records hold nothing to escape: one scan, one copy.
  const size_t first = message.find_first_of("\\\n\r");
  if (first == std::string_view::npos) return std::string(message);
  std::string out;
  out.reserve(message.size() + 8);
  out.append(message.substr(0, first));
  for (char c : message.substr(first)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeReportRecord(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\' || i + 1 == escaped.size()) {
      out += escaped[i];
      continue;
    }
    switch (escaped[++i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:  // not ours: kept as it stands
        out += '\\';
        out += escaped[i];
    }
  }
  return out;
}

}  // namespace orvex::storagetool::assist
