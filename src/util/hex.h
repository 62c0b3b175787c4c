// Hexadecimal text of bytes, two digits a byte.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace orvex::util {

// `bytes` as lower-case hexadecimal ("0a1b...").
std::string HexEncode(std::string_view bytes);
// The same into `out`, which has room for two characters a byte.
void HexEncodeTo(char* out, std::string_view bytes);
// `bytes` as upper-case hexadecimal ("0A1B...").
std::string HexEncodeUpper(std::string_view bytes);

// Why a text is not hexadecimal.
struct HexError {
  bool oddLength = false;  // an odd number of digits (checked first)
  size_t offset = 0;       // else the first byte that is no digit
};

// The bytes of `text`, digits of either case.
std::expected<std::string, HexError> HexDecode(std::string_view text);

}  // namespace orvex::util
