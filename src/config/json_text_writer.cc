#include "config/json_text_writer.h"

#include <array>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/config_json.h"

namespace orvex::config {
namespace {

#if defined(__SSE2__)

// The bits of the bytes of `block` that are not plain.
int NotPlainBits(__m128i block) {
  const auto is = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
  // A signed compare: control characters and every byte from 0x80 up (negative as signed) are below the blank.
  __m128i stop = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
  stop = _mm_or_si128(stop, _mm_or_si128(is('"'), is('\\')));
  stop = _mm_or_si128(stop, _mm_or_si128(_mm_or_si128(is('<'), is('>')), _mm_or_si128(is('&'), is(0x7f))));
  return _mm_movemask_epi8(stop);
}
#else
// The bytes every rendering copies as they are: printable ASCII but for
// the quote, the backslash and the three characters written as \u escapes.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7e; ++c) plain[c] = true;
  for (const char c : {'"', '\\', '<', '>', '&'}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();
#endif

}  // namespace

// Every key and most values are checked: sixteen bytes at a time.
bool JsonTextWriter::IsPlain(std::string_view s) {
#if defined(__SSE2__)
  const char* p = s.data();
  const size_t n = s.size();
  if (n < 16) {
    // Copied into a block of its own, so nothing past the text is read.
    alignas(16) char block[16] = {};
    if (n != 0) std::memcpy(block, p, n);
    return (NotPlainBits(_mm_load_si128(reinterpret_cast<const __m128i*>(block))) & ((1 << n) - 1)) == 0;
  }
  for (size_t i = 0; i + 16 <= n; i += 16) {
    if (NotPlainBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) != 0) return false;
  }
  // The last block overlaps the one before.
  return NotPlainBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16))) == 0;
#else
  for (const char c : s) {
    if (!kPlainBytes[static_cast<unsigned char>(c)]) return false;
  }
  return true;
#endif
}

size_t JsonTextWriter::PutQuoted(char* p, std::string_view s) {
  p[0] = '"';
  std::memcpy(p + 1, s.data(), s.size());
  p[s.size() + 1] = '"';
  return s.size() + 2;
}

size_t JsonTextWriter::Lead(char* p) {
  if (afterKey_) {
    afterKey_ = false;
    return 0;
  }
  if (open_.empty()) return 0;
  size_t n = 0;
  if (open_.back() == 0) p[n++] = ',';
  open_.back() = 0;
  if (indent_ < 0) return n;
  p[n++] = '\n';
  const size_t blanks = open_.size() * static_cast<size_t>(indent_);
  std::memset(p + n, ' ', blanks);
  return n + blanks;
}

void JsonTextWriter::Key(std::string_view key) {
  const bool plain = IsPlain(key);
  Append(LeadRoom() + (plain ? key.size() + 4 : 0), [&](char* p) {
    size_t n = Lead(p);
    if (!plain) return n;
    n += PutQuoted(p + n, key);
    p[n++] = ':';
    if (indent_ >= 0) p[n++] = ' ';
    return n;
  });
  if (!plain) {
    QuotedByRenderer(key);
    out_.append(": ", indent_ < 0 ? 1 : 2);
  }
  afterKey_ = true;
}

void JsonTextWriter::String(std::string_view s) {
  const bool plain = IsPlain(s);
  Append(LeadRoom() + (plain ? s.size() + 2 : 0), [&](char* p) {
    const size_t n = Lead(p);
    return plain ? n + PutQuoted(p + n, s) : n;
  });
  if (!plain) QuotedByRenderer(s);
}

void JsonTextWriter::Int(long long v) {
  Append(LeadRoom() + 24, [&](char* p) {
    char* at = p + Lead(p);
    return static_cast<size_t>(std::to_chars(at, at + 24, v).ptr - p);
  });
}

void JsonTextWriter::Bool(bool v) {
  const std::string_view word = v ? "true" : "false";
  Append(LeadRoom() + word.size(), [&](char* p) {
    const size_t n = Lead(p);
    std::memcpy(p + n, word.data(), word.size());
    return n + word.size();
  });
}

void JsonTextWriter::Open(char c) {
  Append(LeadRoom() + 1, [&](char* p) {
    const size_t n = Lead(p);
    p[n] = c;
    return n + 1;
  });
  open_.push_back(1);
}

void JsonTextWriter::Close(char c) {
  const bool wasEmpty = open_.back() != 0;
  open_.pop_back();
  // The line start of the closing bracket is that of the level it returns to.
  Append(LeadRoom() + 1, [&](char* p) {
    size_t n = 0;
    if (!wasEmpty && indent_ >= 0) {
      p[n++] = '\n';
      const size_t blanks = open_.size() * static_cast<size_t>(indent_);
      std::memset(p + n, ' ', blanks);
      n += blanks;
    }
    p[n] = c;
    return n + 1;
  });
}

void JsonTextWriter::Spill() {
  if (spill_(out_)) {
    out_.clear();
  } else {
    spill_ = nullptr;
  }
}

void JsonTextWriter::QuotedByRenderer(std::string_view s) {
  // Escapes, other scripts and invalid bytes: as the renderer writes them.
  out_ += RenderCompact(ojson(std::string(s)));
}

}  // namespace orvex::config
