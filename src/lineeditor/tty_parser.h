// Console input from the terminal device (/dev/tty) in raw mode.
#pragma once

#include <termios.h>

#include <string>

#include "lineeditor/console_parser.h"

namespace orvex::lineeditor {

class PosixParser : public ConsoleParser {
 public:
  // `device` is the terminal to open (the controlling terminal by default).
  explicit PosixParser(std::string device = "/dev/tty") : device(std::move(device)) {}
  ~PosixParser() override;

  // Raw mode: no echo, no line input, no signals from keys (Ctrl+C arrives
  // as byte 3), no input translation; output post-processing stays on, since
  // the editor writes bare line feeds.
  common::Result<void> Setup() override;
  common::Result<void> TearDown() override;
  common::Result<WinSize> GetWinSize() override;
  // Reads at most 1024 bytes when nothing is left of the last read, and
  // hands them out one key at a time.
  common::Result<std::string> Read() override;

 private:
  std::string device;
  int fd = -1;
  termios saved{};
  std::string pending;
  bool pendingMayGrow = false;  // the last read filled the whole buffer
};

// Whether `device` opens as a terminal; the system's error when it does not.
common::Result<void> CheckTerminal(const std::string& device = "/dev/tty");

// Puts back the terminal modes that `fd` had before raw mode when the
// process ends by exit() or a fatal signal while raw mode is on; Forget
// stops that after a normal restore.
void RememberModesForExit(int fd, const termios& modes);
void ForgetModesForExit();

}  // namespace orvex::lineeditor
