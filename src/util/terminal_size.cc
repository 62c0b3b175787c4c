/*
 * Answers from a replacement function when one is set, else asks the terminal and then the
 * environment.
 */
#include "util/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace orvex::util {
namespace {

std::optional<int> RealColumns() {
  struct winsize ws {};
  // A terminal that reports a width of 0 falls through to COLUMNS.
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
    return static_cast<int>(ws.ws_col);
  }
  const char* env = std::getenv("COLUMNS");
  if (env == nullptr) return std::nullopt;
  std::string_view s(env);
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // Parsing stops at the first character that is no digit, so the end check is what refuses "80x";
  // an empty value already gives an error code.
  if (ec != std::errc() || end != s.data() + s.size() || n <= 0) return std::nullopt;
  return n;
}

TerminalColumnsFn& Source() {
  static TerminalColumnsFn fn = nullptr;
  return fn;
}

}  // namespace

std::optional<int> TerminalColumns() { return Source() ? Source()() : RealColumns(); }

void SetTerminalColumnsSource(TerminalColumnsFn fn) { Source() = fn; }

}  // namespace orvex::util
