// Re-indenting of JSON texts for display, and the turning of \uXXXX escapes
// back into the characters they denote.
#pragma once

#include <cstddef>
#include <expected>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "util/json_check.h"

namespace orvex::util {

// The deepest nesting of objects and lists the client re-indents or decodes;
// deeper input counts as not JSON (indenting it would multiply its size).
inline constexpr int kMaxJsonNesting = 1000;

// Whether the objects and lists of a JSON text (valid or not) nest deeper
// than `limit`; brackets inside strings do not count. For readers whose
// walks would recurse once per level.
bool NestsDeeperThan(std::string_view text, int limit);

// The message of a text that nests deeper than kMaxJsonNesting.
std::string TooDeepMessage();

// Re-indents a JSON text: every member and element on a line of its own,
// `indent` per nesting level, `prefix` at the start of every line after the
// first, ": " between key and value, empty objects and lists kept as "{}" and
// "[]". Keys, strings and numbers are copied exactly as written; white space
// before the first token is dropped, white space after the last is kept.
// Fails with the reader's message when the text is not one JSON value.
std::expected<std::string, std::string> IndentJson(std::string_view text, std::string_view prefix,
                                                   std::string_view indent);

// Replaces every \uXXXX escape written in the text by its character; a run
// of k backslashes before the "u" keeps k-1 of them ("\\\\u0041" gives "\\A").
// When one escape is not four hexadecimal digits or denotes a surrogate half,
// nothing is converted: the error is logged and the text returned unchanged.
std::string unicodeToChinese(std::string_view text);

// The text as a double-quoted literal: backslash and double quote escaped,
// \a \b \f \n \r \t \v, other non-printable characters as \xXX (invalid
// UTF-8 bytes), \uXXXX or \UXXXXXXXX; printable characters of every script
// kept.
std::string QuoteLiteral(std::string_view text);

// The most bytes PrettyJsonText lays out in memory for a text of `textSize`
// bytes: deep nesting multiplies a text's size as it is indented (a 500 KB
// text of 1,000 levels lays out to 500 MB), which no sane answer does this far.
inline constexpr std::size_t kHeldLayoutFloor = std::size_t{64} << 20;
inline constexpr std::size_t kHeldLayoutRatio = 16;
std::size_t HeldLayoutLimit(std::size_t textSize);

// The display form of a JSON text: IndentJson with two blanks and no
// prefix, then unicodeToChinese. When the text is not JSON it stays as it
// was (still unicodeToChinese) and `warning` holds the
// JSON_OR_XML_PARSE_FAIL_PRINT_ERROR text for the caller to show; when its
// layout would pass HeldLayoutLimit, the same with JSON_TOO_LARGE_TO_INDENT_TIPS.
struct PrettyJson {
  std::string text;
  std::string warning;  // empty when the text was JSON
};
PrettyJson PrettyJsonText(std::string_view text);

// PrettyJsonText, printing its warning (while warnings are on) at once.
std::string PrettyJsonStr(std::string_view text);

// Prints PrettyJsonText(text).text and a line end to `w` (nullptr: standard
// output) in pieces, without holding the re-indented text whole; false,
// with nothing printed, when the text is not JSON. `checked`: the text is
// known to be JSON (JsonChecker::Valid), so it is not read first to check it
// and is laid out by IndentCheckedJson, which trusts that (in pieces at
// once between `cuts`, the checker's Cuts).
bool StreamPrettyJson(std::string_view text, std::ostream* w, bool checked = false, std::span<const JsonCut> cuts = {});

// Prints PrettyJsonStr of the text and a line end to `w` (nullptr: standard
// output); an empty text prints nothing.
void UnicodeAndPrintPrettyJson(std::ostream* w, std::string_view text);

}  // namespace orvex::util
