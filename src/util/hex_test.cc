#include "util/hex.h"

#include <string>

#include <gtest/gtest.h>

namespace orvex::util {
namespace {

using namespace std::string_literals;

TEST(HexTest, EncodeBothCases) {
  const struct {
    std::string bytes;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"", "", ""},
      {"\0"s, "00", "00"},
      {"\x01\x7f\x80\xff"s, "017f80ff", "017F80FF"},
      {"Hi!", "486921", "486921"},
      {"\xde\xad\xbe\xef", "deadbeef", "DEADBEEF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexEncode(c.bytes), c.lower) << c.lower;
    EXPECT_EQ(HexEncodeUpper(c.bytes), c.upper) << c.lower;
    // Into a caller's buffer: every digit written, nothing past them.
    std::string into(c.bytes.size() * 2 + 1, '#');
    HexEncodeTo(into.data(), c.bytes);
    EXPECT_EQ(into, c.lower + "#"s) << c.lower;
    EXPECT_EQ(HexDecode(c.lower).value_or("?"), c.bytes) << c.lower;
    EXPECT_EQ(HexDecode(c.upper).value_or("?"), c.bytes) << c.upper;
  }
}

TEST(HexTest, DecodeErrors) {
  const struct {
    const char* text;
    bool oddLength;
    size_t offset;
  } cases[] = {
      {"abc", true, 0},
      {"zz", false, 0},   // the first digit of a pair
      {"0g", false, 1},   // the second
      {"00 1", false, 2},  // white space is no digit
      {"x", true, 0},     // length before digits
  };
  for (const auto& c : cases) {
    const auto r = HexDecode(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().oddLength, c.oddLength) << c.text;
    EXPECT_EQ(r.error().offset, c.offset) << c.text;
  }
}

}  // namespace
}  // namespace orvex::util
