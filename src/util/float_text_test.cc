/*
 * Checks the three notations side by side on one table of values, so that a change to the shared
 * digit extraction or layouts shows up in each. The values sit on and around the switches to
 * exponent form, and a second test covers negative zero, NaN and the infinities.
 */
#include "util/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvex::util {
namespace {

TEST(FloatTextTest, ThreeNotations) {
  struct Case {
    double v;
    const char* json;
    const char* shortForm;
    // nullptr skips the decimal check; 1.5e300 would need a literal of 301 digits.
    const char* decimal;
  } cases[] = {
      {0, "0", "0", "0"},
      {3, "3", "3", "3"},
      {-2.5, "-2.5", "-2.5", "-2.5"},
      {0.5, "0.5", "0.5", "0.5"},
      {123456, "123456", "123456", "123456"},
      {1e6, "1000000", "1e+06", "1000000"},
      {1234567, "1234567", "1.234567e+06", "1234567"},
      {0.0001, "0.0001", "0.0001", "0.0001"},
      {0.00001, "0.00001", "1e-05", "0.00001"},
      {0.000001, "0.000001", "1e-06", "0.000001"},
      {1e-7, "1e-7", "1e-07", "0.0000001"},
      {1.5e-7, "1.5e-7", "1.5e-07", "0.00000015"},
      {1e20, "100000000000000000000", "1e+20", "100000000000000000000"},
      {1e21, "1e+21", "1e+21", "1000000000000000000000"},
      {1.5e300, "1.5e+300", "1.5e+300", nullptr},
      // 12345678901234567890 is not a double: the nearest one has 17 digits.
      {12345678901234567890.0, "12345678901234567000", "1.2345678901234567e+19", "12345678901234567000"},
      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004", "0.30000000000000004"},
  };
  for (const auto& c : cases) {
    // The formatter returns a std::string, so this compares text and not pointers.
    EXPECT_EQ(FormatFloatJson(c.v), c.json) << c.v;
    EXPECT_EQ(FormatFloatShort(c.v), c.shortForm) << c.v;
    if (c.decimal != nullptr) {
      EXPECT_EQ(FormatFloatDecimal(c.v), c.decimal) << c.v;
    }
  }
}

TEST(FloatTextTest, NegativeZeroAndNonFinite) {
  // -0.0 equals 0 in comparisons, so it takes the plain layout and keeps its minus from the sign
  // bit alone.
  EXPECT_EQ(FormatFloatJson(-0.0), "-0");
  EXPECT_EQ(FormatFloatShort(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatFloatShort(-std::numeric_limits<double>::infinity()), "-Inf");
  EXPECT_EQ(FormatFloatDecimal(std::numeric_limits<double>::infinity()), "+Inf");
}

}  // namespace
}  // namespace orvex::util
