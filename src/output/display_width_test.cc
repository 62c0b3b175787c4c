/*
 * Checks the widths of single characters, many of them at the edges of the Han ranges, and of
 * whole texts, one with an invalid byte.
 */
#include "output/display_width.h"

#include <gtest/gtest.h>

namespace orvex::output {
namespace {

// U+2E9A falls in the gap between two Han ranges and U+323B0 lies just past the last, so both take
// one column.
TEST(DisplayWidthTest, RuneWidths) {
  struct Case {
    char32_t c;
    int want;
  } cases[] = {
      {U'a', 1},     {U'中', 2},      {U'\u3400', 2},  {U'\u9fff', 2},  {U'\U00020000', 2}, {U'\U0002B739', 2},
      {U'\U00031350', 2}, {U'\U000323AF', 2}, {U'\u3005', 2}, {U'\u2e80', 2}, {U'\u2e9a', 1}, {U'，', 2},
      {U'。', 2},    {U'￥', 2},      {U'～', 2},      {U'﹄', 2},      {U'「', 2},          {U'！', 2},
      {U'Ａ', 2},    {U'あ', 2},      {U'한', 2},      {U'\u3000', 2},  {U'·', 1},           {U'\n', 1},
      {U'\U000323B0', 1},
  };
  for (const auto& c : cases) EXPECT_EQ(getRunePrintLen(c.c), c.want) << std::hex << static_cast<unsigned>(c.c);
}

// The literal "\xff" "a" is split because the hex escape would otherwise take the a as another
// digit.
TEST(DisplayWidthTest, TextWidth) {
  struct Case {
    const char* text;
    size_t width, doubles;
  } cases[] = {{"", 0, 0}, {"abc", 3, 0}, {"中文ab", 6, 2}, {"（a）", 5, 2}, {"\xff" "a", 2, 0}};
  for (const auto& c : cases) {
    const PrintLen len = getPrintLen(c.text);
    EXPECT_EQ(len.width, c.width) << c.text;
    EXPECT_EQ(len.doubleCount, c.doubles) << c.text;
  }
}

}  // namespace
}  // namespace orvex::output
