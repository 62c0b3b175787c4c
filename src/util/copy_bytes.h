// A copy for the short pieces (tokens, values, line ends) that texts are
// laid out from.
#pragma once

#include <cstddef>
#include <cstring>

namespace orvex::util {

// Copies n bytes; up to 16 with two fixed-size moves that may overlap,
// inline rather than by a call.
[[gnu::always_inline]] inline void CopyBytes(char* dst, const char* src, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t k = 0; k < n; ++k) dst[k] = src[k];
  } else {
    std::memcpy(dst, src, n);
  }
}

}  // namespace orvex::util
