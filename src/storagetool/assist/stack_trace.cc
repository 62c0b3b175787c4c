/*
 * Captures the calling thread's return addresses, has them turned into symbol lines and replaces
 * each mangled name it can decode. A frame that cannot be decoded keeps its original text.
 */
#include "storagetool/assist/stack_trace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace orvex::storagetool::assist {
namespace {

// "binary(_ZN3foo3barEv+0x1a) [0x5555]" with the name demangled.
std::string Demangled(std::string_view frame) {
  // The "+" is sought after the "(", so one in the binary's path is not mistaken for the offset.
  const size_t open = frame.find('('), plus = frame.find('+', open == std::string_view::npos ? 0 : open);
  // "binary(+0x1a)" has no name between the two marks and is returned unchanged.
  if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1) return std::string(frame);
  const std::string mangled(frame.substr(open + 1, plus - open - 1));
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                  &std::free);
  if (status != 0 || !name) return std::string(frame);
  return std::string(frame.substr(0, open + 1)) + name.get() + std::string(frame.substr(plus));
}

}  // namespace

std::string CurrentStackTrace() {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  const int n = backtrace(frames, kMaxFrames);
  // One allocation holds the array and its strings, so a single free suffices; if it is null, each
  // frame prints as "?".
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
  std::string out;
  // Frame 0 is this function.
  for (int i = 1; i < n; ++i) {
    if (!out.empty()) out += '\n';
    out += symbols ? Demangled(symbols.get()[i]) : std::string("?");
  }
  return out;
}

}  // namespace orvex::storagetool::assist
