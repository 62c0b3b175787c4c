/*
 * Reads lines from standard input, for hidden answers with the terminal's echo switched off by a
 * scope guard that restores it on return.
 */
#include "storagetool/assist/console_input.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace orvex::storagetool::assist {
namespace {

// Echo off for its lifetime, when standard input is a terminal.
class EchoOff {
 public:
  EchoOff() {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // Stays false if the switch fails or input is no terminal, so the destructor restores only
    // settings that were really saved and changed.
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

std::optional<std::string> ReadInputLine() { return ReadLineFrom(std::cin); }

std::optional<std::string> ReadLineFrom(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) {
    // A last line without a line end is still returned; an empty line gives "", which is distinct
    // from nullopt.
    if (line.empty()) return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> ReadHiddenLine() {
  EchoOff quiet;
  return ReadInputLine();
}

}  // namespace orvex::storagetool::assist
