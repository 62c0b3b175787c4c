#include "cmd/orvex/crash_report.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace orvex::entry {
namespace {

void OnFatalSignal(int sig) {
  static const char kHeader[] = "fatal signal; stack:\n";
  (void)!write(STDERR_FILENO, kHeader, sizeof kHeader - 1);
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  // Back to the default action so the process ends as the signal demands.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void InstallCrashReport() {
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(sig, OnFatalSignal);
}

}  // namespace orvex::entry
