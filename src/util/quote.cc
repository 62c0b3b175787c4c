/*
 * Walks the input once from left to right, copying whole UTF-8 sequences, naming the common
 * escapes and writing the remaining control bytes in hex. The style decides whether bytes from
 * 0x80 up are measured as sequences or taken singly, and which named escapes apply.
 */
#include "util/quote.h"

#include "common/text.h"

namespace orvex::util {
namespace {

void AppendHexEscape(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  // The high half goes first: 0x1f gives digits 1 and f.
  out += kDigits[c >> 4];
  out += kDigits[c & 15];
}

// The escape of a single byte, or nullptr when it stands as it is.
const char* NamedEscape(unsigned char c, QuoteStyle style) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  if (style == QuoteStyle::kBytes) return nullptr;
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\v': return "\\v";
    default: return nullptr;
  }
}

}  // namespace

std::string Quote(std::string_view s, QuoteStyle style) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A length of 0 marks a byte that begins no sequence. It alone is escaped and the scan resumes
    // at the next byte.
    const size_t n = style == QuoteStyle::kBytes || c < 0x80 ? 1 : common::Utf8SequenceLength(s, i);
    if (n == 0) {
      AppendHexEscape(out, c);
      ++i;
      continue;
    }
    if (n > 1 || c >= 0x80) {
      out.append(s.substr(i, n));
    } else if (const char* escape = NamedEscape(c, style)) {
      out += escape;
    } else if (c < 0x20 || c == 0x7f) {
      AppendHexEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    i += n;
  }
  out += '"';
  return out;
}

}  // namespace orvex::util
