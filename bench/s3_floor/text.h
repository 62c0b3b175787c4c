// Small text helpers of the server: case, numbers, escapes, encodings.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::s3floor {

std::string Lower(std::string_view s);
bool SameNoCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view s);

// A decimal number of digits only, without overflow.
std::optional<std::uint64_t> ParseDecimal(std::string_view s);

// %XX decoded; with `plusIsSpace` (query strings) '+' reads as a space.
// Null for a broken escape.
std::optional<std::string> PercentDecode(std::string_view s, bool plusIsSpace);
// Everything but unreserved characters escaped (listing keys with encoding-type=url).
std::string PercentEncode(std::string_view s);
std::string XmlEscape(std::string_view s);

std::string Hex(const unsigned char* bytes, std::size_t n);
// The 16 bytes of a Content-MD5 header in hex, or null when it is not base64 of 16 bytes.
std::optional<std::string> Md5HexOfBase64(std::string_view b64);

// "Wed, 30 Dec 2026 10:00:00 GMT" and "2026-12-30T10:00:00.000Z".
std::string HttpDate(std::time_t t);
std::string IsoDate(std::time_t t);

}  // namespace orvex::s3floor
