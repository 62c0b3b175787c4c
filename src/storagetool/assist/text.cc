/*
 * Prepares text for printing, replaces substrings and reads truth words. The line helpers set line
 * feeds apart before they escape the rest, because on a terminal an escaped line feed would show
 * as \x0a instead of breaking the line.
 */
#include "storagetool/assist/text.h"

#include <unistd.h>

#include "common/text.h"

namespace orvex::storagetool::assist {

std::string TerminalText(std::string_view s) { return common::TerminalText(s, STDOUT_FILENO); }

std::string TerminalLine(std::string_view s) {
  const size_t first = s.find_first_not_of('\n');
  // Empty text, or line feeds alone, has nothing to escape. Otherwise "\nab\n" gives first 1 and
  // end 3, and only "ab" is passed on.
  if (first == std::string_view::npos) return std::string(s);
  const size_t end = s.find_last_not_of('\n') + 1;
  return std::string(s.substr(0, first)) + TerminalText(s.substr(first, end - first)) + std::string(s.substr(end));
}

std::string TerminalLines(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  for (size_t end; (end = s.find('\n', start)) != std::string_view::npos; start = end + 1) {
    out += TerminalText(s.substr(start, end - start));
    out += '\n';
  }
  out += TerminalText(s.substr(start));
  return out;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty `from` is found at every position, so the loop below would not end.
  if (from.empty()) return;
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Goes on behind the inserted text, so a `to` that contains `from` is not replaced again.
    pos += to.size();
  }
}

std::optional<bool> ParseBoolWord(std::string_view word) {
  for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (word == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (word == f) return false;
  }
  return std::nullopt;
}

}  // namespace orvex::storagetool::assist
