#include "config/terminal_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "common/console.h"
#include "common/text.h"
#include "config/secret_bytes.h"

namespace orvex::config {
namespace {

volatile sig_atomic_t gInterrupted = 0;
void OnInterrupt(int) { gInterrupted = 1; }

bool ReadsRealTerminal() { return &common::InputStream() == &std::cin && isatty(STDIN_FILENO) == 1; }

common::Result<std::string> ReadStreamLine(std::size_t maxBytes) {
  std::istream& in = common::InputStream();
  std::string line;
  if (!std::getline(in, line)) {
    if (line.empty()) return common::Fail(common::InputEndedError());
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxBytes) line.resize(maxBytes);
  return line;
}

// Reads one line from the terminal with echo off. SIGINT is caught for the
// duration so the terminal is restored before the interrupt is reported.
common::Result<std::string> ReadTerminalSecret(std::size_t maxBytes) {
  termios old{};
  const bool haveAttrs = tcgetattr(STDIN_FILENO, &old) == 0;
  if (haveAttrs) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  struct sigaction act{}, prev{};
  act.sa_handler = OnInterrupt;
  sigemptyset(&act.sa_mask);
  act.sa_flags = 0;  // no SA_RESTART: the read returns with EINTR
  gInterrupted = 0;
  sigaction(SIGINT, &act, &prev);

  std::string line;
  bool eof = false;
  bool interrupted = false;
  for (;;) {
    char c = 0;
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) {
      if (gInterrupted) { interrupted = true; break; }
      continue;
    }
    if (n <= 0) { eof = line.empty(); break; }
    if (c == '\n') break;
    if (line.size() < maxBytes) line.push_back(c);
  }

  sigaction(SIGINT, &prev, nullptr);
  if (haveAttrs) tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  if (interrupted) {
    ClearByteMemory(line);
    return common::Fail(common::CliErrorType{"Interrupt", common::ErrTag::None, common::ErrKind::InputInterrupted});
  }
  if (eof) return common::Fail(common::InputEndedError());
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string TrimSpace(std::string_view s) { return std::string(common::TrimSpace(s)); }

common::Result<std::string> ReadInputLine(std::size_t maxBytes) { return ReadStreamLine(maxBytes); }

common::Result<std::string> ReadSecretLine(std::size_t maxBytes) {
  if (ReadsRealTerminal()) return ReadTerminalSecret(maxBytes);
  return ReadStreamLine(maxBytes);
}

common::Result<std::string> readAnonymousInputValue() {
  auto line = ReadSecretLine();
  if (!line) {
    common::WriteText(nullptr, "\n");
    return line;
  }
  common::WriteText(nullptr, "****\n");
  std::string v = TrimSpace(*line);
  ClearByteMemory(*line);
  return v;
}

}  // namespace orvex::config
