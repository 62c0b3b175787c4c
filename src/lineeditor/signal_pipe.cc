/*
 * Turns signals into bytes on a pipe, so that ordinary code can handle them outside the signal
 * handler. CatchEditorSignals makes the pipe and installs OnSignal, which writes the signal number
 * as one byte. NextSignal takes the bytes out in the order they came, and DropCaughtSignals does
 * so until none is left.
 */
#include "lineeditor/signal_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>

namespace orvex::lineeditor {
namespace {

int gPipe[2] = {-1, -1};

extern "C" void OnSignal(int sig) {
  // The write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  [[maybe_unused]] const auto n = ::write(gPipe[1], &b, 1);
  errno = saved;
}

}  // namespace

bool CatchEditorSignals() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    // The pipe must exist before the handlers do; O_NONBLOCK keeps a full pipe from blocking
    // OnSignal.
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGWINCH}) ::sigaction(sig, &sa, nullptr);
    ok = true;
  });
  return ok;
}

std::optional<int> NextSignal(std::chrono::milliseconds timeout) {
  if (gPipe[0] < 0) return std::nullopt;
  pollfd p{gPipe[0], POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  unsigned char b = 0;
  if (::read(gPipe[0], &b, 1) != 1) return std::nullopt;
  return static_cast<int>(b);
}

void DropCaughtSignals() {
  while (NextSignal(std::chrono::milliseconds(0))) {
  }
}

}  // namespace orvex::lineeditor
