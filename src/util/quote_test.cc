/*
 * Runs one table of inputs through both quoting styles, so each row shows where they agree and
 * where they part.
 */
#include "util/quote.h"

#include <string>

#include <gtest/gtest.h>

namespace orvex::util {
namespace {

using namespace std::string_literals;

TEST(QuoteTest, BothStyles) {
  const struct {
    // A std::string, not a char pointer, so that the row starting with a NUL byte keeps all three
    // bytes; its s suffix supplies the length.
    std::string in;
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {"", R"("")", R"("")"},
      {"plain text", R"("plain text")", R"("plain text")"},
      {"a\"b\\c", R"("a\"b\\c")", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")", R"("\n\r\t")"},
      {"\a\b\f\v", R"("\a\b\f\v")", R"("\x07\x08\x0c\x0b")"},
      {"\0\x1f\x7f"s, R"("\x00\x1f\x7f")", R"("\x00\x1f\x7f")"},
      {"caf\xc3\xa9 \xe4\xb8\xad", "\"caf\xc3\xa9 \xe4\xb8\xad\"", "\"caf\xc3\xa9 \xe4\xb8\xad\""},
      {"bad \xff\xc3", R"("bad \xff\xc3")", "\"bad \xff\xc3\""},      // not UTF-8
      {"\xc0\xaf", R"("\xc0\xaf")", "\"\xc0\xaf\""},                  // overlong form
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quote(c.in), c.utf8) << c.utf8;
    EXPECT_EQ(Quote(c.in, QuoteStyle::kBytes), c.bytes) << c.utf8;
  }
}

}  // namespace
}  // namespace orvex::util
