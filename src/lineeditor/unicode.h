// Characters and display columns of the edited text. A character is one code
// point; a byte that is not part of valid UTF-8 counts as one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::lineeditor {

// The code point at text[i], advancing i; an invalid byte gives U+FFFD and
// advances by one. REQUIRES: i < text.size().
char32_t NextChar(std::string_view text, std::size_t& i);

// The number of characters of `text`.
std::size_t CharCount(std::string_view text);

// The byte offset where character `n` begins (text.size() when n reaches
// past the end).
std::size_t ByteOffsetOfChar(std::string_view text, std::size_t n);

// The code points of `text`, invalid bytes as U+FFFD, and back.
std::u32string DecodeChars(std::string_view text);
std::string EncodeChars(std::u32string_view chars);

// Columns of one character: 0 for controls (below 32, 127 to 159), the soft
// hyphen and zero-width or combining marks, 2 for East Asian wide and
// full-width characters, 1 otherwise.
int CharWidth(char32_t c);

// Columns of the characters of `text`, each on its own.
int CharsWidth(std::string_view text);

// Columns of `text` as a terminal shows it: per grapheme cluster, the width
// of its first character of non-zero width.
int StringWidth(std::string_view text);

// The display position after writing `text` from position `start` on a
// console `col` columns wide: like start + StringWidth(text), except that a
// two-column cluster that would begin in the last column first moves to the
// next row (the terminal wraps it whole), leaving that column empty.
int Advance(int start, std::string_view text, int col);

}  // namespace orvex::lineeditor
