// Base64 (RFC 4648) in the standard and the URL-safe alphabet.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace orvex::util {

struct Base64Options {
  bool urlSafe = false;  // "-_" in place of "+/"
  bool padding = true;   // "=" up to whole groups of four
  // Decoding only: CR and LF anywhere are dropped first (stored texts may
  // be wrapped); otherwise they are invalid bytes like any other.
  bool skipLineBreaks = false;
};

std::string Base64Encode(std::string_view bytes, Base64Options options = {});

// Why a text is not Base64: the offset of the first byte that makes it
// invalid (a byte outside the alphabet, a digit after "="), or the length
// of the text when it ends wrongly (not whole groups, more than two "=").
// With skipLineBreaks the offset counts the text without its line breaks.
struct Base64Error {
  size_t offset = 0;
};

// The bytes of `text`. With padding the text is whole groups of four ending
// in at most two "="; without, no "=" at all and no lone digit at the end.
// Bits past the last whole byte are ignored.
std::expected<std::string, Base64Error> Base64Decode(std::string_view text, Base64Options options = {});

}  // namespace orvex::util
