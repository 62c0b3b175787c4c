#include "lineeditor/key_split.h"

#include "lineeditor/keys.h"

namespace orvex::lineeditor {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kLongestRow = 6;  // ESC [ 1 ; 5 A

bool IsControl(unsigned char c) { return c < 32 || c == 127; }

// Bytes of the UTF-8 character led by `c` (1 for an invalid lead byte).
std::size_t Utf8Length(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

// Bytes of the character at `i` when they form a valid UTF-8 sequence that
// is whole within `s`; 1 for an invalid byte; 0 when it is cut at the end.
std::size_t CharLength(std::string_view s, std::size_t i) {
  const std::size_t n = Utf8Length(static_cast<unsigned char>(s[i]));
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size()) return 0;
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

std::size_t EscapeKeyLength(std::string_view s, bool more) {
  std::size_t best = 0;
  for (std::size_t len = 2; len <= s.size() && len <= kLongestRow; ++len) {
    if (GetKey(s.substr(0, len)) != Key::NotDefined) best = len;
  }
  if (best > 0) {
    // A longer row may still be on its way when the burst was cut here.
    if (more && best == s.size() && s.size() < kLongestRow) return 0;
    return best;
  }
  if (s.size() == 1) return more ? 0 : 1;
  if (s[1] == '[' || s[1] == 'O') {
    // The Linux console's function keys read ESC [ [ and a letter.
    const std::size_t from = (s[1] == '[' && s.size() > 2 && s[2] == '[') ? 3 : 2;
    for (std::size_t i = from; i < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c >= 0x40 && c <= 0x7E) return i + 1;
      if (c < 0x20 || c > 0x7E) return i;  // a broken sequence ends before it
    }
    return more ? 0 : s.size();
  }
  if (s[1] == kEsc) return 1;
  const std::size_t n = CharLength(s, 1);
  if (n == 0) return more ? 0 : s.size();
  return 1 + n;
}

}  // namespace

std::size_t NextKeyLength(std::string_view pending, bool moreMayFollow) {
  const unsigned char first = static_cast<unsigned char>(pending[0]);
  if (first == kEsc) return EscapeKeyLength(pending, moreMayFollow);
  if (IsControl(first)) return 1;
  std::size_t i = 0;
  while (i < pending.size() && !IsControl(static_cast<unsigned char>(pending[i]))) {
    const std::size_t n = CharLength(pending, i);
    if (n == 0) {
      if (moreMayFollow) break;
      return pending.size();
    }
    i += n;
  }
  return i;
}

}  // namespace orvex::lineeditor
