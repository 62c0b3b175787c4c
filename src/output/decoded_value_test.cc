/*
 * Pins down what DecodeJson builds and how ValueText and isEmpty read the result, mostly through
 * tables of JSON texts and the outcome wanted. Successful decodes are compared with the library's
 * own parse, and failed ones must carry a message fit to show. Nesting is tried on both sides of
 * the limit.
 */
#include "output/decoded_value.h"

#include <gtest/gtest.h>

#include "util/json_indent.h"

namespace orvex::output {
namespace {

TEST(DecodedValueTest, IntegersStayIntegers) {
  // The value of big lies between 2^63 (about 9.2e18) and 2^64 (about 1.8e19), so it fits only an
  // unsigned integer; huge, with 21 digits, fits neither kind.
  auto v = DecodeJson(R"({"i": 3, "big": 12345678901234567890, "neg": -4, "f": 2.5, "huge": 123456789012345678901})");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ((*v)["i"].get<std::int64_t>(), 3);
  EXPECT_EQ((*v)["neg"].get<std::int64_t>(), -4);
  EXPECT_EQ((*v)["big"].get<std::uint64_t>(), 12345678901234567890ULL);
  EXPECT_TRUE((*v)["f"].is_number_float());
  // Beyond 64 bits only a double can hold it.
  EXPECT_EQ((*v)["huge"].get<double>(), 123456789012345678901.0);
}

TEST(DecodedValueTest, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  // Writes k0 to k39 and then k3 and k39 once more: 42 members in the text, 40 in the tree.
  std::string wide = "{";
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  wide += "\"k3\": \"again\", \"k39\": null}";
  struct Case {
    std::string json;
    std::string key;
    std::string value;
    size_t size;
  } cases[] = {
      {R"({"a": 1, "b": 2, "a": 3})", "a", "3", 2},
      {wide, "k3", "\"again\"", 40},
      {wide, "k39", "null", 40},
  };
  for (const auto& c : cases) {
    auto v = DecodeJson(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->size(), c.size) << c.json;
    EXPECT_EQ((*v)[c.key].dump(), c.value) << c.json;
    // Character 2 of the text is the first letter of its first key, after the brace and the quote:
    // 'a' in the short case, 'k' in the wide one.
    EXPECT_EQ(v->begin().key(), c.json[2] == 'a' ? "a" : "k0") << c.json;
  }
}

// The fast reader and the library's own give the same value.
TEST(DecodedValueTest, SameValueAsTheLibraryReader) {
  const char* texts[] = {
      "0", "-0", "1.5e3", "\"x\"", "true", "null", "  [ ]  ", "{}",
      R"({"s": "\u00e9\ud83d\ude00\n", "n": [-9223372036854775808, 18446744073709551615, 1e-7, 0.1]})",
      R"([[1, [2, {"a": {"b": [false]}}]], "tail"])",
  };
  for (const char* text : texts) {
    auto v = DecodeJson(text);
    ASSERT_TRUE(v) << text;
    // Comparing the dumps also covers member order and the kind of each number: 1.5e3 must stay a
    // double and dump as 1500.0, not 1500.
    EXPECT_EQ(v->dump(), Json::parse(text).dump()) << text;
  }
}

TEST(DecodedValueTest, KeepsMemberOrder) {
  auto v = DecodeJson(R"({"b": 1, "a": 2})");
  ASSERT_TRUE(v);
  // A map sorted by key would put "a" first.
  EXPECT_EQ(v->begin().key(), "b");
}

TEST(DecodedValueTest, Failures) {
  // In turn: no text, an unclosed object, a bare word, a trailing comma, text after the value, and
  // a byte that is not UTF-8.
  for (const char* in : {"", "{", "abc", "[1,]", "{\"a\":1} x", "\"\xff\""}) {
    auto v = DecodeJson(in);
    ASSERT_FALSE(v) << in;
    EXPECT_FALSE(v.error().empty()) << in;
    EXPECT_EQ(v.error().find("[json.exception"), std::string::npos) << v.error();
  }
  // One level more than allowed, while `ok` below has exactly the limit.
  const std::string deep = std::string(util::kMaxJsonNesting + 1, '[') + std::string(util::kMaxJsonNesting + 1, ']');
  auto v = DecodeJson(deep);
  ASSERT_FALSE(v);
  EXPECT_NE(v.error().find("depth"), std::string::npos);
  const std::string ok = std::string(util::kMaxJsonNesting, '[') + std::string(util::kMaxJsonNesting, ']');
  auto nested = DecodeJson(ok);
  ASSERT_TRUE(nested) << nested.error();
  // Nested lists of one element print with no separators, so the text form is the same run of
  // brackets as the input. Nothing but empty lists is inside, so the whole counts as empty.
  EXPECT_EQ(ValueText(*nested).size(), ok.size());
  EXPECT_TRUE(isEmpty(*nested));
}

// Integers are never shortened, while a double gets an exponent when large or very small: 1234567
// stays as it is but 1234567.5 gives 1.2345675e+06, and 0.0001 stays but 0.00001 gives 1e-05.
TEST(DecodedValueTest, TextForms) {
  struct Case {
    const char* json;
    const char* want;
  } cases[] = {
      {"null", "<nil>"},
      {"true", "true"},
      {"\"x y\"", "x y"},
      {"1000000", "1000000"},
      {"1234567", "1234567"},
      {"1234567890123456789", "1234567890123456789"},
      {"-42", "-42"},
      {"1234567.5", "1.2345675e+06"},
      {"[1234567, {\"n\": 2.5}]", "[1234567 map[n:2.5]]"},
      {"0.00001", "1e-05"},
      {"123456", "123456"},
      {"0.0001", "0.0001"},
      {"[1, \"a\", null, [true]]", "[1 a <nil> [true]]"},
      {R"({"b": 1, "a": "x"})", "map[a:x b:1]"},
      {R"({"o": {"z": [], "y": {}}})", "map[o:map[y:map[] z:[]]]"},
  };
  for (const auto& c : cases) {
    auto v = DecodeJson(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(ValueText(*v), c.want) << c.json;
  }
}

// Zero, false and a single blank are values, not emptiness; one of them anywhere inside, as in
// [0], makes the whole not empty.
TEST(DecodedValueTest, Emptiness) {
  struct Case {
    const char* json;
    bool want;
  } cases[] = {
      {"null", true},      {"\"\"", true},       {"[]", true},           {"{}", true},
      {"[\"\", \"\"]", true}, {"{\"a\": null}", true}, {"[[], {\"a\": \"\"}]", true},
      {"0", false},        {"false", false},     {"\" \"", false},       {"[0]", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isEmpty(DecodeJson(c.json).value()), c.want) << c.json;
}

}  // namespace
}  // namespace orvex::output
