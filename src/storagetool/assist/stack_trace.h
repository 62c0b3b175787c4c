// The calling thread's stack as text, for reports of unexpected failures.
#pragma once

#include <string>

namespace orvex::storagetool::assist {

// One line per frame, innermost first, starting at the caller of this
// function; C++ names demangled where the binary has them. No line end after
// the last frame.
std::string CurrentStackTrace();

}  // namespace orvex::storagetool::assist
