/*
 * Turns bytes into Base64 text and back. Encoding takes three bytes at a time as one 24-bit number
 * and cuts it into digits of six bits. Decoding checks the whole text first, so the loop that then
 * gathers bits looks up digits without testing them. Both directions rest on the same two alphabet
 * strings, from which the decode tables are built at compile time.
 */
#include "util/base64.h"

#include <algorithm>
#include <array>

namespace orvex::util {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

using DecodeTable = std::array<int, 256>;

constexpr DecodeTable MakeDecodeTable(std::string_view alphabet) {
  DecodeTable t{};
  // Zero is the value of 'A', so bytes outside the alphabet need a mark of their own.
  for (auto& v : t) v = -1;
  for (size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return t;
}
constexpr DecodeTable kStandardDecode = MakeDecodeTable(kStandard);
constexpr DecodeTable kUrlSafeDecode = MakeDecodeTable(kUrlSafe);

}  // namespace

std::string Base64Encode(std::string_view bytes, Base64Options options) {
  const std::string_view alphabet = options.urlSafe ? kUrlSafe : kStandard;
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  auto byte = [&](size_t i) -> unsigned { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    // One byte left gives two digits, two give three: "f" makes v = 0x660000, whose first two
    // digits are 25 and 32, "Zg".
    const size_t digits = std::min<size_t>(bytes.size() - i, 3) + 1;
    for (size_t k = 0; k < 4; ++k) {
      if (k < digits) {
        out += alphabet[(v >> (18 - 6 * k)) & 63];
      } else if (options.padding) {
        out += '=';
      }
    }
  }
  return out;
}

std::expected<std::string, Base64Error> Base64Decode(std::string_view text, Base64Options options) {
  std::string clean;
  if (options.skipLineBreaks && std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; })) {
    clean.reserve(text.size());
    for (char c : text) {
      if (c != '\r' && c != '\n') clean += c;
    }
    text = clean;
  }
  const DecodeTable& table = options.urlSafe ? kUrlSafeDecode : kStandardDecode;
  size_t pad = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && options.padding) {
      ++pad;
      continue;
    }
    if (pad > 0 || table[static_cast<unsigned char>(text[i])] < 0) return std::unexpected(Base64Error{i});
  }
  const size_t digits = text.size() - pad;
  // One digit over would hold six bits, too few for a byte.
  if (options.padding ? (text.size() % 4 != 0 || pad > 2) : digits % 4 == 1) {
    return std::unexpected(Base64Error{text.size()});
  }
  std::string out;
  out.reserve(digits / 4 * 3 + 2);
  unsigned acc = 0;
  int bits = 0;
  for (size_t i = 0; i < digits; ++i) {
    // Used bits are not cleared from acc: they shift out at the top, and at most 12 bits are
    // pending at a time.
    acc = (acc << 6) | static_cast<unsigned>(table[static_cast<unsigned char>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  return out;
}

}  // namespace orvex::util
