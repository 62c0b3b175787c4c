// Text encodings and time formats of the storage protocol.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vltclient/client_error.h"

namespace orvex::vltclient {

// Microseconds since 1970: every four-digit year fits (the clock's own
// nanoseconds end in 2262 and begin in 1677), and servers send no finer.
using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

// The whole seconds since 1970 of `t`, rounded down.
int64_t UnixSeconds(TimePoint t);
// The current time.
TimePoint Now();

// Query-component escaping (flag off): letters, digits and "-_.~" stay, a
// blank becomes "+", every other byte "%XX". With `ideographOnly`, only the
// characters U+4E00..U+9FA5 are escaped and everything else stays; a byte
// that is not valid UTF-8 becomes U+FFFD.
std::string UrlEncode(std::string_view text, bool ideographOnly);
// UrlEncode(text, false) with "%20" for a blank, as SigV4 requires.
std::string UrlEncodeSpace20(std::string_view text);
// The same added to `out`.
void AppendUrlEncodeSpace20(std::string& out, std::string_view text);
// Reverses query-component escaping ("+" is a blank). Fails on a "%" that is
// not followed by two hex digits.
Result<std::string> UrlDecode(std::string_view text);

// Escapes text for an XML element or attribute: & < > ' " and, so that the
// server does not fold them, CR, LF and TAB as character references.
std::string XmlTranscoding(std::string_view text);

// RFC 1123 in UTC with the zone "GMT": "Mon, 02 Jan 2006 15:04:05 GMT".
std::string FormatUtcToRfc1123(TimePoint t);
// Parses RFC 1123 text ending in "GMT" (or "UTC"); nothing when malformed.
std::optional<TimePoint> ParseRfc1123(std::string_view text);
// "20060102T150405Z".
std::string FormatLongDate(TimePoint t);
std::optional<TimePoint> ParseLongDate(std::string_view text);
// "20060102".
std::string FormatShortDate(TimePoint t);

// A fixed time zone: its name and its offset east of UTC.
struct TimeZone {
  std::string name = "UTC";
  std::chrono::seconds offset{0};
};
// The current time in `zone`, formatted by strftime `layout` (with "%f" for
// three-digit milliseconds).
std::string FormatNowWithLoc(std::string_view layout, const TimeZone& zone);
std::string FormatWithLoc(TimePoint t, std::string_view layout, const TimeZone& zone);
// Milliseconds since 1970-01-01 UTC.
int64_t GetCurrentTimestamp();

// The content type for the key's extension (after its last "."; the whole
// key without one), matched without regard to case.
std::optional<std::string> GetContentType(std::string_view key);

// Length checks of bounded inputs, with the service's texts.
Result<void> validateLength(int64_t length, int64_t minimum, int64_t maximum, std::string_view name);

}  // namespace orvex::vltclient
