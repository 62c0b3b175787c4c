/*
 * Opens the terminal, switches it to raw mode and cuts its input into keys. Setup keeps the old
 * modes in saved, which TearDown puts back; the destructor calls TearDown if the descriptor is
 * still open. Read never waits: it collects bytes in pending, and NextKeyLength decides how many
 * of them make the next key. Having no key yet is reported as the error kNoInput, so callers must
 * tell it from real failures and ask again.
 */
#include "lineeditor/tty_parser.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "lineeditor/key_split.h"

namespace orvex::lineeditor {
namespace {

constexpr std::size_t kReadSize = 1024;

common::CliErrorType SystemError(std::string_view what) {
  return common::CliErrorType{std::string(what) + ": " + strerror(errno)};
}

}  // namespace

common::Result<void> CheckTerminal(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return common::Fail(SystemError(device));
  const bool tty = ::isatty(fd) == 1;
  // Taken before close, which may overwrite the errno that isatty left.
  const auto err = SystemError(device);
  ::close(fd);
  if (!tty) return common::Fail(err);
  return {};
}

PosixParser::~PosixParser() {
  if (fd >= 0) {
    [[maybe_unused]] auto r = TearDown();
  }
}

common::Result<void> PosixParser::Setup() {
  if (fd < 0) {
    fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return common::Fail(SystemError(device));
  }
  if (::tcgetattr(fd, &saved) != 0) {
    const auto err = SystemError(device);
    ::close(fd);
    fd = -1;
    return common::Fail(err);
  }
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Registered before the switch to raw mode, so an exit between the two steps still restores the
  // terminal.
  RememberModesForExit(fd, saved);
  // As on the console this mirrors, a mode that cannot be set is no error.
  ::tcsetattr(fd, TCSADRAIN, &raw);
  return {};
}

common::Result<void> PosixParser::TearDown() {
  if (fd < 0) return {};
  // Must come before close: the number of a closed descriptor can be reused, and the exit handler
  // would then act on another file.
  ForgetModesForExit();
  const bool restored = ::tcsetattr(fd, TCSADRAIN, &saved) == 0;
  const auto err = SystemError(device);
  ::close(fd);
  fd = -1;
  if (!restored) return common::Fail(err);
  return {};
}

common::Result<WinSize> PosixParser::GetWinSize() {
  // Before Setup and after TearDown no device is open, so the size is asked of standard output.
  const int target = fd >= 0 ? fd : STDOUT_FILENO;
  winsize ws{};
  if (::ioctl(target, TIOCGWINSZ, &ws) != 0) return common::Fail(SystemError("TIOCGWINSZ"));
  return WinSize{ws.ws_row, ws.ws_col};
}

common::Result<std::string> PosixParser::Read() {
  // Held bytes are used up first, unless the last read filled the buffer: the final key may then
  // be cut in two, and its rest is fetched before splitting.
  if (pending.empty() || pendingMayGrow) {
    if (fd < 0) return common::Fail(common::InputEndedError());
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0) return common::Fail(SystemError("poll"));
    if (ready > 0) {
      char buf[kReadSize];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // EAGAIN and EINTR are no failure: the code goes on with what pending already holds.
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        // A pty whose other side closed reads EIO: the end of input.
        if (errno == EIO) return common::Fail(common::InputEndedError());
        return common::Fail(SystemError("read"));
      }
      if (n == 0) return common::Fail(common::InputEndedError());
      if (n > 0) {
        pending.append(buf, static_cast<std::size_t>(n));
        pendingMayGrow = static_cast<std::size_t>(n) == kReadSize;
      }
    } else {
      // Nothing more is waiting, so the held bytes are split as they stand.
      pendingMayGrow = false;
    }
  }
  if (pending.empty()) return common::Fail(common::CliErrorType{std::string(kNoInput)});
  std::size_t len = NextKeyLength(pending, pendingMayGrow);
  if (len == 0) return common::Fail(common::CliErrorType{std::string(kNoInput)});
  std::string key = pending.substr(0, len);
  pending.erase(0, len);
  return key;
}

}  // namespace orvex::lineeditor
