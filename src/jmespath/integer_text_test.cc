/*
 * Checks sums of integer text on both sides of the 64-bit limits, which texts count as integers,
 * and which form IntegerValue picks for a number.
 */
#include "jmespath/integer_text.h"

#include <gtest/gtest.h>

namespace orvex::jmespath {
namespace {

TEST(IntegerText, Sums) {
  struct Case {
    const char *a, *b, *sum;
  } cases[] = {
      {"0", "0", "0"},
      {"999", "1", "1000"},
      {"18446744073709551615", "1", "18446744073709551616"},
      {"-18446744073709551616", "-1", "-18446744073709551617"},
      {"100000000000000000000", "-1", "99999999999999999999"},
      {"-100000000000000000000", "1", "-99999999999999999999"},
      {"5", "-5", "0"},
      {"-5", "5", "0"},
      {"3", "-18446744073709551619", "-18446744073709551616"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddIntegerTexts(c.a, c.b), c.sum) << c.a << " + " << c.b;
    // Swapping the operands must not change the sum. With opposite signs it also exercises both
    // choices of which magnitude is subtracted from which.
    EXPECT_EQ(AddIntegerTexts(c.b, c.a), c.sum) << c.b << " + " << c.a;
  }
}

TEST(IntegerText, WhatIsAnInteger) {
  for (const char* yes : {"0", "-0", "7", "-12", "123456789012345678901234567890"}) EXPECT_TRUE(IsIntegerText(yes)) << yes;
  for (const char* no : {"", "-", "01", "1.0", "1e3", " 1", "+1", "1_000"}) EXPECT_FALSE(IsIntegerText(no)) << no;
}

TEST(IntegerText, SixtyFourBitsWhereTheyFit) {
  EXPECT_EQ(IntegerValue("-9223372036854775808").json(), Json(INT64_MIN));
  EXPECT_EQ(IntegerValue("18446744073709551615").json(), Json(UINT64_MAX));
  // Empty digits show that the largest unsigned 64-bit value is held as a plain integer. One more,
  // or one below the signed minimum, must keep its text.
  EXPECT_TRUE(IntegerValue("18446744073709551615").digits().empty());
  EXPECT_EQ(IntegerValue("18446744073709551616").digits(), "18446744073709551616");
  EXPECT_EQ(IntegerValue("-9223372036854775809").digits(), "-9223372036854775809");
}

}  // namespace
}  // namespace orvex::jmespath
