#include "common/json_plain_bytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvex::common {
namespace {

#if defined(__SSE2__)
// The bits of the bytes of `block` that are not in `set`.
int StopBits(__m128i block, JsonPlainBytes set) {
  const auto is = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
  // A signed compare: control characters and every byte from 0x80 up
  // (negative as signed) are below the blank.
  __m128i stop = _mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20)), _mm_or_si128(is('"'), is('\\')));
  if (set == JsonPlainBytes::Rendered) {
    stop = _mm_or_si128(stop, _mm_or_si128(_mm_or_si128(is('<'), is('>')), _mm_or_si128(is('&'), is(0x7f))));
  }
  return _mm_movemask_epi8(stop);
}
#else
bool InSet(unsigned char c, JsonPlainBytes set) {
  if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
  return set == JsonPlainBytes::Read || (c != '<' && c != '>' && c != '&' && c != 0x7f);
}
#endif

}  // namespace

size_t SkipJsonPlainBytes(std::string_view s, size_t from, JsonPlainBytes set) {
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= s.size(); i += 16) {
    const int stop = StopBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i)), set);
    if (stop != 0) return i + static_cast<size_t>(__builtin_ctz(stop));
  }
  if (i == s.size()) return i;
  // The last bytes, copied into a block of their own so that nothing past
  // the text is read; the zero byte after them stops the run there.
  alignas(16) char block[16] = {};
  std::memcpy(block, s.data() + i, s.size() - i);
  return i + static_cast<size_t>(__builtin_ctz(StopBits(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), set)));
#else
  while (i < s.size() && InSet(static_cast<unsigned char>(s[i]), set)) ++i;
  return i;
#endif
}

}  // namespace orvex::common
