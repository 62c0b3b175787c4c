#include "storagetool/assist/record_escape.h"

#include <algorithm>

namespace orvex::storagetool::assist {

std::string EscapeReportRecord(std::string_view message) {
  std::string out;
  AppendEscapedReportRecord(out, message);
  return out;
}

void AppendEscapedReportRecord(std::string& out, std::string_view message) {
  // Most records hold nothing to escape: one scan, one copy.
  auto special = [](char c) { return c == '\\' || c == '\n' || c == '\r'; };
  const auto first = std::find_if(message.begin(), message.end(), special);
  out.append(message.begin(), first);
  if (first == message.end()) return;
  out.reserve(out.size() + size_t(message.end() - first) + 8);
  for (auto it = first; it != message.end(); ++it) {
    switch (*it) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += *it;
    }
  }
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
