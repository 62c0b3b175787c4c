/*
 * Runs JSON texts through both parsers, dumps the tree and restores the kept integers, expecting
 * the digits to come back exactly. Other tests look at the marked value itself, at input that must
 * be refused and at the nesting limit. A dump alone would still carry the marks and quotes, so the
 * comparison is made after the restore step.
 */
#include "model/json_numbers.h"

#include <gtest/gtest.h>

#include "util/json_indent.h"

namespace orvex::model {
namespace {

// The boundary lies at 2^64: 18446744073709551615 still fits an unsigned 64-bit integer, while
// 18446744073709551616 is the first positive value kept as marked text.
TEST(JsonNumbersTest, LongIntegersKeepTheirDigitsThroughEncoding) {
  struct Case {
    const char* name;
    const char* text;
    const char* encoded;  // the tree dumped, then restored
  };
  const Case cases[] = {
      {"beyond 64 bits", R"({"a":123456789012345678901234567890})", R"({"a":123456789012345678901234567890})"},
      {"negative beyond 64 bits", R"([-98765432109876543210])", R"([-98765432109876543210])"},
      {"nested and repeated", R"({"x":{"y":[18446744073709551616,1,18446744073709551616]}})",
       R"({"x":{"y":[18446744073709551616,1,18446744073709551616]}})"},
      {"64-bit integers stay numbers", R"([18446744073709551615,-9223372036854775808])",
       R"([18446744073709551615,-9223372036854775808])"},
      {"fractions and exponents are read as doubles", R"([1.50,2e2,1234567890123456789012.5])",
       R"([1.5,200.0,1.2345678901234568e+21])"},
      {"texts stay texts", R"(["123456789012345678901234567890"])", R"(["123456789012345678901234567890"])"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseJsonKeepingIntegers(c.text);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(RestoreKeptIntegersInJson(parsed->dump()), c.encoded) << c.name;
    auto ordered = ParseOrderedJsonKeepingIntegers(c.text);
    ASSERT_TRUE(ordered) << c.name;
    EXPECT_EQ(RestoreKeptIntegersInJson(ordered->dump()), c.encoded) << c.name;
  }
}

TEST(JsonNumbersTest, DigitsOfAKeptIntegerAndItsTextForm) {
  auto parsed = ParseJsonKeepingIntegers(R"({"big":-123456789012345678901,"small":5,"s":"5"})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(KeptIntegerDigits((*parsed)["big"]).value_or("none"), "-123456789012345678901");
  // 5 fits 64 bits and "5" was already a text in the input, so neither counts as a kept integer.
  EXPECT_FALSE(KeptIntegerDigits((*parsed)["small"]));
  EXPECT_FALSE(KeptIntegerDigits((*parsed)["s"]));
  // The stored text comes out without JSON quotes, as it would when pasted into an XML body.
  const std::string marked = (*parsed)["big"].get<std::string>();
  EXPECT_EQ(RestoreKeptIntegersInText("<n>" + marked + "</n>"), "<n>-123456789012345678901</n>");
}

TEST(JsonNumbersTest, WhatIsNotOneJsonDocumentIsRefused) {
  // "{} {}" holds two documents, and 1e400 is too large for a double.
  for (const char* text : {"", "{", "[1,]", "abc", "{} {}", "1e400"}) {
    EXPECT_FALSE(ParseJsonKeepingIntegers(text)) << text;
  }
  auto scalar = ParseJsonKeepingIntegers(" 7 ");
  ASSERT_TRUE(scalar);
  EXPECT_EQ(*scalar, 7);
}

// Deeper documents would overflow the stack where they are encoded.
TEST(JsonNumbersTest, NestingIsBounded) {
  // nested(2, '{', '}') gives {"a":{"a":1}}, so depth counts the containers and not the scalar
  // inside.
  auto nested = [](int depth, char open, char close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
    text += "1";
    text.append(depth, close);
    return text;
  };
  for (char open : {'[', '{'}) {
    const char close = open == '[' ? ']' : '}';
    // The limit is inclusive: exactly kMaxJsonNesting levels pass, one more fails.
    EXPECT_TRUE(ParseJsonKeepingIntegers(nested(util::kMaxJsonNesting, open, close))) << open;
    EXPECT_FALSE(ParseJsonKeepingIntegers(nested(util::kMaxJsonNesting + 1, open, close))) << open;
    EXPECT_FALSE(ParseOrderedJsonKeepingIntegers(nested(40000, open, close))) << open;
  }
}

}  // namespace
}  // namespace orvex::model
