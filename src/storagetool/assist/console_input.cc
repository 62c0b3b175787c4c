#include "storagetool/assist/console_input.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace orvex::storagetool::assist {
namespace {

std::istream* g_input = nullptr;

std::istream& Input() { return g_input ? *g_input : std::cin; }

// Echo off for its lifetime, when standard input is a terminal.
class EchoOff {
 public:
  EchoOff() {
    if (g_input || !::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

std::optional<std::string> ReadInputLine() {
  std::string line;
  if (!std::getline(Input(), line)) {
    if (line.empty()) return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> ReadHiddenLine() {
  EchoOff quiet;
  return ReadInputLine();
}

void SetInputForTest(std::istream* in) { g_input = in; }

}  // namespace orvex::storagetool::assist
