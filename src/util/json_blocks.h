// The bytes of interest in 64-byte blocks of a JSON text, one bit per byte
// (bit k for byte k), for the re-indenting of a text already checked.
// Internal to util.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvex::util::json_blocks {

inline constexpr int kBlock = 64;

struct BlockMasks {
  std::uint64_t quotes = 0;       // '"'
  std::uint64_t backslashes = 0;  // '\\'
  // { } [ ] , : and the bytes up to the blank: in a checked text, the
  // bytes below the blank are never outside strings but as the JSON blanks
  // (tab, line feed, carriage return).
  std::uint64_t breaks = 0;
};

// Byte by byte: the reference, and the form where SSE2 is missing.
inline BlockMasks ScanBlockBytes(const char* p) {
  BlockMasks m;
  for (int k = 0; k < kBlock; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << k;
    const auto c = static_cast<unsigned char>(p[k]);
    if (c == '"') m.quotes |= bit;
    if (c == '\\') m.backslashes |= bit;
    if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c <= ' ') m.breaks |= bit;
  }
  return m;
}

#if defined(__SSE2__)
inline BlockMasks ScanBlock(const char* p) {
  BlockMasks m;
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i slash = _mm_set1_epi8('\\');
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i colon = _mm_set1_epi8(':');
  const __m128i blank = _mm_set1_epi8(' ');
  // Setting bit 0x20 turns '[' into '{' and ']' into '}', and no other byte.
  const __m128i lower = _mm_set1_epi8(0x20);
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  for (int part = 0; part < kBlock / 16; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
    const __m128i folded = _mm_or_si128(v, lower);
    const __m128i brackets = _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close));
    // Unsigned v <= ' ': the smaller of the two is v.
    const __m128i blanks = _mm_cmpeq_epi8(_mm_min_epu8(v, blank), v);
    const __m128i breaks =
        _mm_or_si128(_mm_or_si128(brackets, blanks), _mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, colon)));
    const int shift = part * 16;
    m.quotes |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote))))
                << shift;
    m.backslashes |=
        static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, slash)))) << shift;
    m.breaks |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(breaks))) << shift;
  }
  return m;
}
#else
inline BlockMasks ScanBlock(const char* p) { return ScanBlockBytes(p); }
#endif

// Bit k set when an odd number of the bits 0..k of x are set: the bytes
// from an opening quote up to (not including) its closing quote.
inline std::uint64_t PrefixXor(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

}  // namespace orvex::util::json_blocks
