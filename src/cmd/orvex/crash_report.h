#pragma once

namespace orvex::entry {

// On an unrecoverable failure (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT)
// print the stack to standard error and end abnormally, so that the
// system's crash reporting records it.
void InstallCrashReport();

}  // namespace orvex::entry
