#include "storagetool/assist/record_escape.h"

#include <cstring>

namespace orvex::storagetool::assist {

std::string EscapeReportRecord(std::string_view message) {
  std::string out;
  AppendEscapedReportRecord(out, message);
  return out;
}

void AppendEscapedReportRecord(std::string& out, std::string_view message) {
  // Most records hold nothing to escape: a fast scan for each special
  // character, each in what is before the first found, then one copy.
  size_t first = message.size();
  for (const char special : {'\\', '\n', '\r'}) {
    if (const void* at = first ? std::memchr(message.data(), special, first) : nullptr) {
      first = size_t(static_cast<const char*>(at) - message.data());
    }
  }
  out.append(message.substr(0, first));
  if (first == message.size()) return;
  out.reserve(out.size() + (message.size() - first) + 8);
  for (auto it = message.begin() + first; it != message.end(); ++it) {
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
