// Puts the terminal back when the process ends while the editor has it raw
// (exit() from deep inside a command, an assertion, a fatal error).
#include <stdlib.h>
#include <termios.h>

#include <atomic>
#include <mutex>

#include "lineeditor/tty_parser.h"

namespace orvex::lineeditor {
namespace {

std::atomic<int> gFd{-1};
termios gModes{};

void RestoreAtExit() {
  const int fd = gFd.exchange(-1);
  if (fd >= 0) ::tcsetattr(fd, TCSADRAIN, &gModes);
}

}  // namespace

void RememberModesForExit(int fd, const termios& modes) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(RestoreAtExit); });
  gModes = modes;
  gFd.store(fd);
}

void ForgetModesForExit() { gFd.store(-1); }

}  // namespace orvex::lineeditor
