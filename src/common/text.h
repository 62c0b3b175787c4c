// Small ASCII text helpers shared by every layer (the client never sets a
// locale, so "letters" and "white space" are the ASCII ones).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex::common {

// `s` with A-Z turned into a-z; every other byte stays.
std::string ToLower(std::string_view s);
// ToLower in place, without a copy.
void LowerInPlace(std::string& s);
// `s` with a-z turned into A-Z; every other byte stays.
std::string ToUpper(std::string_view s);

// `s` without leading and trailing " \t\n\v\f\r". The result points into `s`.
std::string_view TrimSpace(std::string_view s);
// `s` without the leading and trailing bytes that are in `chars`. The result
// points into `s`.
std::string_view TrimChars(std::string_view s, std::string_view chars);

// The pieces of `s` between the `sep` bytes, empty ones included: "a..b"
// gives "a", "", "b"; "" gives one empty piece. The pieces point into `s`.
std::vector<std::string_view> Split(std::string_view s, char sep);

// `parts` with `sep` between each two; no parts give "".
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

// Length of the valid UTF-8 sequence at s[i] (overlong forms and
// surrogates are invalid), or 0 when the byte begins none.
// REQUIRES: i < s.size().
size_t Utf8SequenceLength(std::string_view s, size_t i);

// Whether the whole of `s` is valid UTF-8 (the empty text is).
bool IsUtf8(std::string_view s);

// `s` with every occurrence of `from` (not empty) replaced by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other byte.
int HexDigitValue(char c);

// Appends the UTF-8 form of `cp` (one to four bytes) to `out`.
// REQUIRES: cp <= 0x10FFFF.
void AppendUtf8(char32_t cp, std::string& out);

// `s` with what a terminal would act on written out: C0 controls and DEL as
// \xNN, C1 controls (U+0080..U+009F) as \u00NN, bytes that are not UTF-8 as
// \xNN. Printable text, other scripts included, stays as it is.
std::string EscapeControls(std::string_view s);

// Text another party sent (a service's names, messages, request ids), as it
// is written to the stream `fd` (STDOUT_FILENO, STDERR_FILENO): escaped
// (EscapeControls) when that stream is a terminal, byte for byte when it is
// not, or when `fd` is neither.
std::string TerminalText(std::string_view s, int fd);

}  // namespace orvex::common
