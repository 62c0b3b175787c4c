/*
 * Checks the JSON and text helpers against literal expected texts, mostly in tables of cases run
 * in a loop. Most JSON cases go through functions that also halve backslashes, so the expected
 * texts show encoding and halving together and need not be valid JSON.
 */
#include "util/json_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvex::util {
namespace {

using Ordered = nlohmann::ordered_json;

// The integer 18446744073709551615 fits only the unsigned branch. The doubles show both notations:
// 1e21 takes an exponent, while 12345678901234567890 is written with its 17 shortest digits and
// zeros after them.
TEST(ToEscapeByteTest, CompactEncoding) {
  struct Case {
    const char* name;
    Ordered value;
    const char* want;
  } cases[] = {
      {"keys sorted", Ordered::parse(R"({"b":[],"a":{},"A":1})"), R"({"A":1,"a":{},"b":[]})"},
      {"html escaped", Ordered("a<b>&c"), R"("a\u003cb\u003e\u0026c")"},
      {"separators", Ordered("x\u2028y\u2029"), R"("x\u2028y\u2029")"},
      {"controls", Ordered(std::string("\x01\t\n\"", 4)), R"("\u0001\t\n\"")"},
      {"backslash halved", Ordered("a\\b"), R"("a\b")"},
      {"two backslashes halved once", Ordered("a\\\\b"), R"("a\\b")"},
      {"invalid utf-8", Ordered(std::string("a\xff" "b")), R"("a\ufffdb")"},
      {"han kept", Ordered("中文"), "\"中文\""},
      {"integers", Ordered::parse("[3, -7, 18446744073709551615]"), "[3,-7,18446744073709551615]"},
      {"doubles", Ordered::array({3.0, 1e21, 1e-7, 0.5, 12345678901234567890.0}),
       "[3,1e+21,1e-7,0.5,12345678901234567000]"},
      {"literals", Ordered::parse("[true,false,null]"), "[true,false,null]"},
  };
  for (const auto& c : cases) {
    auto got = ToEscapeByte(c.value);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST(ToEscapeByteTest, KeepsRecordOrderWhenAsked) {
  Ordered record = Ordered::object();
  record["zeta"] = 1;
  record["alpha"] = 2;
  // With the default, alpha would come first.
  EXPECT_EQ(ToEscapeByte(record, false).value(), R"({"zeta":1,"alpha":2})");
}

TEST(ToEscapeByteTest, NonFiniteNumberFails) {
  auto got = ToEscapeByte(Ordered::array({std::numeric_limits<double>::quiet_NaN()}));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().errMessage, "json: unsupported value: NaN");
  // The compact form replaces the number by null where ToEscapeByte reports an error.
  EXPECT_EQ(EncodeCompactJson(nlohmann::json::array({1, std::numeric_limits<double>::infinity()})), "[1,null]");
}

TEST(ConvertMapToJsonStrTest, NoValueAndValues) {
  // The literal picks the nullptr_t overload, the typed pointer below the one that tests for null.
  EXPECT_EQ(ConvertMapToJsonStr(nullptr).value(), "{}");
  const nlohmann::json* none = nullptr;
  EXPECT_EQ(ConvertMapToJsonStr(none).value(), "{}");
  const nlohmann::json obj = {{"k", "<"}};
  EXPECT_EQ(ConvertMapToJsonStr(&obj).value(), R"({"k":"\u003c"})");
  // One backslash stays single: the text is no longer valid JSON.
  const Ordered text = "C:\\dir";
  EXPECT_EQ(ConvertMapToJsonStr(&text).value(), "\"C:\\dir\"");
}

TEST(ToEscapeByteWithIndentTest, PrefixAndIndent) {
  const Ordered v = Ordered::parse(R"({"b":[1,2],"a":{}})");
  // The prefix follows each line break but does not open the text. "a" comes first although "b"
  // was inserted first, and the empty object stays on one line.
  EXPECT_EQ(ToEscapeByteWithIndent(v, ">", "\t").value(), "{\n>\t\"a\": {},\n>\t\"b\": [\n>\t\t1,\n>\t\t2\n>\t]\n>}");
  // The halved backslash leaves no JSON to indent.
  auto bad = ToEscapeByteWithIndent(Ordered("C:\\Users"), "", "  ");
  ASSERT_FALSE(bad);
  // The wording comes from the indenter, so the test asks only that there is some.
  EXPECT_FALSE(bad.error().errMessage.empty());
}

TEST(InterfaceToStringTest, Scalars) {
  struct Case {
    Ordered value;
    const char* want;
  } cases[] = {
      {"text", "text"},           {3, "3"},      {3.0, "3"},  {1e21, "1000000000000000000000"},
      {0.5, "0.5"},               {true, "true"}, {false, "false"}, {-12, "-12"},
  };
  for (const auto& c : cases) EXPECT_EQ(InterfaceToString("p", c.value).value(), c.want) << c.value.dump();
  // A default-constructed Ordered is a JSON null, refused like the list and the object.
  for (const Ordered& v : {Ordered::array({1}), Ordered::object(), Ordered()}) {
    auto got = InterfaceToString("limit", v);
    ASSERT_FALSE(got) << v.dump();
    EXPECT_EQ(got.error().GetErrorMessage(), "[USE_ERROR]Value type of limit is not supported.") << v.dump();
  }
}

// Encoding works byte by byte, so one Chinese character gives three groups. A blank becomes %20
// and a plus sign %2B, which keeps the two apart even for readers that take "+" as a blank.
TEST(EscapeTest, PercentEncoding) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"}, {"a b", "a%20b"},        {"a/b", "a%2Fb"},
      {"é", "%C3%A9"},              {"中", "%E4%B8%AD"},      {"", ""},
      {"100%", "100%25"},           {"a+b=c&d", "a%2Bb%3Dc%26d"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace orvex::util
