// Display width of texts in the output tables: characters of the Han script
// and 31 full-width punctuation marks take two columns, everything else one.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvex::output {

// 2 for a Han-script character (Unicode 15.0) or one of the full-width marks
// ，。、；：？！＠＃￥％＆（）《》〈〉【】『』〔〕「」～﹁﹂﹃﹄, else 1.
int getRunePrintLen(char32_t c);

// Whether `c` belongs to the Han script.
bool IsHan(char32_t c);

struct PrintLen {
  std::size_t width = 0;        // display columns
  std::size_t doubleCount = 0;  // characters of width 2
};
// The display width of a UTF-8 text (an invalid byte counts as one column).
PrintLen getPrintLen(std::string_view text);

// Decodes the UTF-8 character at text[i], advancing i; an invalid byte gives
// U+FFFD and advances by one.
char32_t NextRune(std::string_view text, std::size_t& i);

}  // namespace orvex::output
