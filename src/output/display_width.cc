/*
 * Measures how many terminal columns a UTF-8 text takes. getPrintLen steps through the text with
 * NextRune and adds up getRunePrintLen, which searches the Han ranges and the punctuation marks
 * before it asks utf8proc. Both tables are searched by halves, so they must be in ascending order,
 * and the ranges must not overlap.
 */
#include "output/display_width.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>

namespace orvex::output {
namespace {

// Both ends belong to the range.
struct Range {
  char32_t first, last;
};

// The characters whose Script property is Han, Unicode 15.0.
constexpr std::array<Range, 21> kHan{{
    {0x2E80, 0x2E99},   {0x2E9B, 0x2EF3},   {0x2F00, 0x2FD5},   {0x3005, 0x3005},   {0x3007, 0x3007},
    {0x3021, 0x3029},   {0x3038, 0x303B},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xF900, 0xFA6D},
    {0xFA70, 0xFAD9},   {0x16FE2, 0x16FE3}, {0x16FF0, 0x16FF1}, {0x20000, 0x2A6DF}, {0x2A700, 0x2B739},
    {0x2B740, 0x2B81D}, {0x2B820, 0x2CEA1}, {0x2CEB0, 0x2EBE0}, {0x2F800, 0x2FA1D}, {0x30000, 0x3134A},
    {0x31350, 0x323AF},
}};

// ，。、；：？！＠＃￥％＆（）《》〈〉【】『』〔〕「」～﹁﹂﹃﹄, sorted.
constexpr std::array<char32_t, 31> kWidePunctuation = [] {
  std::array<char32_t, 31> a{0xFF0C, 0x3002, 0x3001, 0xFF1B, 0xFF1A, 0xFF1F, 0xFF01, 0xFF20, 0xFF03, 0xFFE5, 0xFF05,
                             0xFF06, 0xFF08, 0xFF09, 0x300A, 0x300B, 0x3008, 0x3009, 0x3010, 0x3011, 0x300E, 0x300F,
                             0x3014, 0x3015, 0x300C, 0x300D, 0xFF5E, 0xFE41, 0xFE42, 0xFE43, 0xFE44};
  // Runs at compile time, so the marks above may be listed in any order.
  std::sort(a.begin(), a.end());
  return a;
}();

}  // namespace

bool IsHan(char32_t c) {
  // Without this check upper_bound could give begin(), and the step back would leave the array.
  if (c < kHan.front().first) return false;
  // Finds the first range that starts after c; the one before it is the only one that can hold c.
  // For 0x2E9A that is 0x2E80 to 0x2E99, which ends too early, so the answer is false.
  auto it = std::upper_bound(kHan.begin(), kHan.end(), c, [](char32_t v, const Range& r) { return v < r.first; });
  --it;
  return c <= it->last;
}

int getRunePrintLen(char32_t c) {
  if (c < 0x1100) return 1;
  if (IsHan(c) || std::binary_search(kWidePunctuation.begin(), kWidePunctuation.end(), c)) return 2;
  // Every other East Asian wide or full-width character (kana, Hangul,
  // full-width Latin) also takes two terminal columns.
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)) == 2 ? 2 : 1;
}

char32_t NextRune(std::string_view text, std::size_t& i) {
  // REQUIRES: i < text.size().
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  utf8proc_int32_t cp = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                  static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
  // Moving on by one byte keeps a caller's loop from standing still on a bad byte.
  if (n <= 0) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(n);
  return static_cast<char32_t>(cp);
}

PrintLen getPrintLen(std::string_view text) {
  PrintLen len;
  std::size_t i = 0;
  while (i < text.size()) {
    const int w = getRunePrintLen(NextRune(text, i));
    len.width += static_cast<std::size_t>(w);
    // The number of characters is width - doubleCount: 6 - 2 = 4 for "中文ab".
    if (w == 2) ++len.doubleCount;
  }
  return len;
}

}  // namespace orvex::output
