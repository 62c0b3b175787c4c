/*
 * Converts bytes to hexadecimal text through one shared loop that takes the digit table as a
 * parameter, and decodes text pair by pair, stopping at the first bad digit.
 */
#include "util/hex.h"

#include "common/text.h"

namespace orvex::util {
namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";

// The array type admits only a table of 16 digits plus the terminator.
void EncodeTo(char* out, std::string_view bytes, const char (&digits)[17]) {
  // Unsigned, because a negative char such as 0xff would index before the table.
  for (unsigned char c : bytes) {
    *out++ = digits[c >> 4];
    *out++ = digits[c & 15];
  }
}

std::string Encode(std::string_view bytes, const char (&digits)[17]) {
  std::string out(bytes.size() * 2, '\0');
  EncodeTo(out.data(), bytes, digits);
  return out;
}

}  // namespace

std::string HexEncode(std::string_view bytes) { return Encode(bytes, kLowerDigits); }
void HexEncodeTo(char* out, std::string_view bytes) { EncodeTo(out, bytes, kLowerDigits); }
std::string HexEncodeUpper(std::string_view bytes) { return Encode(bytes, "0123456789ABCDEF"); }

std::expected<std::string, HexError> HexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return std::unexpected(HexError{true, 0});
  std::string out(text.size() / 2, '\0');
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = common::HexDigitValue(text[i]), lo = common::HexDigitValue(text[i + 1]);
    // The high digit is tested first, so the offset names the earliest bad byte: "0g" gives 1.
    if (hi < 0 || lo < 0) return std::unexpected(HexError{false, hi < 0 ? i : i + 1});
    out[i / 2] = static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace orvex::util
