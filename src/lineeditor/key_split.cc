#include "lineeditor/key_split.h"

#include "common/text.h"
#include "lineeditor/keys.h"

namespace orvex::lineeditor {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::size_t kLongestRow = 6;  // ESC [ 1 ; 5 A

bool IsControl(unsigned char c) { return c < 32 || c == 127; }

// Whether the bytes from `i` on begin a UTF-8 character that the end of `s`
// cuts short (a lead byte followed only by continuation bytes).
bool CutAtEnd(std::string_view s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t want = 1;
  if (lead >= 0xC2 && lead <= 0xDF) want = 2;
  if (lead >= 0xE0 && lead <= 0xEF) want = 3;
  if (lead >= 0xF0 && lead <= 0xF4) want = 4;
  if (want == 1 || i + want <= s.size()) return false;
  for (std::size_t k = i + 1; k < s.size(); ++k) {
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Bytes of the character at `i`: a whole valid UTF-8 sequence, 1 for an
// invalid byte, 0 when the end of `s` cuts the character short.
std::size_t CharLength(std::string_view s, std::size_t i) {
  if (const std::size_t n = common::Utf8SequenceLength(s, i)) return n;
  return CutAtEnd(s, i) ? 0 : 1;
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
