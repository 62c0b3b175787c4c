/*
 * Checks size parsing and the two formatters with tables of inputs and expected results. The
 * parsing table covers units, signs, blanks and the 64-bit limit, and two more checks pin the
 * error texts.
 */
#include "storagetool/assist/sizes.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

TEST(SizesTest, TranslateToInt64) {
  struct {
    const char* text;
    bool ok;
    // Compared only when `ok` is true; the refused rows carry 0 as filler.
    int64_t value;
  } cases[] = {
      {"10mb", true, 10485760},
      {" 50MB ", true, 52428800},
      {"100B", true, 100},
      {"100", true, 100},
      {"-1KB", true, -1024},
      {"1TB", true, 1099511627776},
      {"8388607TB", true, 8388607LL << 40},
      {"5 GB", false, 0},
      {"1.5MB", false, 0},
      {"B", false, 0},
      {"12XB", false, 0},
      {"", false, 0},
      // 2^24 TB does not fit in 64 bits: refused, not wrapped around.
      {"16777217TB", false, 0},
      {"8388608TB", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    auto r = TranslateToInt64(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    // Testing `r` too keeps a wrongly refused text from being dereferenced; the check above has
    // already reported it.
    if (c.ok && r) {
      EXPECT_EQ(*r, c.value) << c.text;
    }
  }
  // The final "B" is cut before parsing, so the message quotes "12X"; an overflowing product
  // quotes its unit too.
  EXPECT_EQ(TranslateToInt64("12XB").error().Error(), "strconv.ParseInt: parsing \"12X\": invalid syntax");
  EXPECT_EQ(TranslateToInt64("16777217TB").error().Error(),
            "strconv.ParseInt: parsing \"16777217TB\": value out of range");
}

// The same number runs through both scales: 1000000000 is below 2^30 and stays in MB, yet as a
// count it reaches Bln.
TEST(SizesTest, HumanReadableSizesAndCounts) {
  struct {
    int64_t n;
    const char* bytes;
    const char* count;
  } cases[] = {
      {0, "0B", "0"},        {-5, "0B", "0"},           {999, "999B", "999"},
      {1023, "1023B", "1.02K"}, {1024, "1.00KB", "1.02K"}, {1536, "1.50KB", "1.54K"},
      {1500, "1.46KB", "1.50K"}, {1073741824, "1.00GB", "1.07Bln"}, {1099511627776, "1.00TB", "1099.51Bln"},
      {1000000000, "953.67MB", "1.00Bln"}, {2500000, "2.38MB", "2.50Mln"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormalizeBytes(c.n, "B"), c.bytes) << c.n;
    EXPECT_EQ(NormalizeCount(c.n, ""), c.count) << c.n;
  }
}

}  // namespace
}  // namespace orvex::storagetool::assist
