/*
 * Splits UTF-8 text into code points and measures the columns they take. NextChar is the one
 * decoder: counting, offsets, decoding and widths all step through it, so they agree on what one
 * character is, also for invalid bytes. StringWidth and Advance work on grapheme clusters instead,
 * which ForEachCluster finds and measures for both.
 */
#include "lineeditor/unicode.h"

#include <utf8proc.h>

namespace orvex::lineeditor {

char32_t NextChar(std::string_view text, std::size_t& i) {
  utf8proc_int32_t cp = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                  static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
  if (n <= 0 || cp < 0) {
    ++i;
    return U'\uFFFD';
  }
  i += static_cast<std::size_t>(n);
  return static_cast<char32_t>(cp);
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) NextChar(text, i);
  return count;
}

std::size_t ByteOffsetOfChar(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < text.size(); ++k) NextChar(text, i);
  return i;
}

std::u32string DecodeChars(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) out.push_back(NextChar(text, i));
  return out;
}

// An invalid byte decoded to U+FFFD comes back as three bytes, so the result can be longer than
// the original text.
std::string EncodeChars(std::u32string_view chars) {
  std::string out;
  utf8proc_uint8_t buf[4];
  for (char32_t c : chars) {
    const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
  }
  return out;
}

int CharWidth(char32_t c) {
  if (c < 32 || (c >= 127 && c < 160) || c == 0xAD) return 0;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
}

int CharsWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) width += CharWidth(NextChar(text, i));
  return width;
}

namespace {

// Calls `fn(width)` for each grapheme cluster of `text`.
template <class Fn>
void ForEachCluster(std::string_view text, Fn fn) {
  // The break rules look further back than one character, so the state must live through the whole
  // loop.
  utf8proc_int32_t state = 0;
  char32_t prev = 0;
  bool open = false;
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextChar(text, i);
    const bool boundary = !open || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                                                    static_cast<utf8proc_int32_t>(c), &state);
    if (boundary) {
      if (open) fn(width);
      width = 0;
      open = true;
    }
    // The first non-zero width stands for the cluster: "e" with a combining accent stays 1.
    if (width == 0) width = CharWidth(c);
    prev = c;
  }
  if (open) fn(width);
}

}  // namespace

int StringWidth(std::string_view text) {
  int total = 0;
  ForEachCluster(text, [&](int w) { total += w; });
  return total;
}

int Advance(int start, std::string_view text, int col) {
  int pos = start;
  ForEachCluster(text, [&](int w) {
    // With col 10 and pos 9, a wide cluster skips to 10 and ends at 12. The test col > 1 comes
    // first and so also prevents a division by zero.
    if (w == 2 && col > 1 && pos % col == col - 1) ++pos;
    pos += w;
  });
  return pos;
}

}  // namespace orvex::lineeditor
