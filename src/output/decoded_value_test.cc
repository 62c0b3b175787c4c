#include "output/decoded_value.h"

#include <gtest/gtest.h>

#include "util/json_indent.h"

namespace orvex::output {
namespace {

TEST(DecodedValueTest, NumbersDecodeAsDoubles) {
  auto v = DecodeJson(R"({"i": 3, "big": 12345678901234567890, "neg": -4})");
  ASSERT_TRUE(v) << v.error();
  for (const char* k : {"i", "big", "neg"}) EXPECT_TRUE((*v)[k].is_number_float()) << k;
  EXPECT_EQ((*v)["big"].get<double>(), 12345678901234567890.0);
}

TEST(DecodedValueTest, KeepsMemberOrder) {
  auto v = DecodeJson(R"({"b": 1, "a": 2})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->begin().key(), "b");
}

TEST(DecodedValueTest, Failures) {
  for (const char* in : {"", "{", "abc", "[1,]", "{\"a\":1} x", "\"\xff\""}) {
    auto v = DecodeJson(in);
    ASSERT_FALSE(v) << in;
    EXPECT_FALSE(v.error().empty()) << in;
    EXPECT_EQ(v.error().find("[json.exception"), std::string::npos) << v.error();
  }
  const std::string deep = std::string(util::kMaxJsonNesting + 1, '[') + std::string(util::kMaxJsonNesting + 1, ']');
  auto v = DecodeJson(deep);
  ASSERT_FALSE(v);
  EXPECT_NE(v.error().find("depth"), std::string::npos);
  const std::string ok = std::string(util::kMaxJsonNesting, '[') + std::string(util::kMaxJsonNesting, ']');
  auto nested = DecodeJson(ok);
  ASSERT_TRUE(nested) << nested.error();
  EXPECT_EQ(ValueText(*nested).size(), ok.size());
  EXPECT_TRUE(isEmpty(*nested));
}

TEST(DecodedValueTest, TextForms) {
  struct Case {
    const char* json;
    const char* want;
  } cases[] = {
      {"null", "<nil>"},
      {"true", "true"},
      {"\"x y\"", "x y"},
      {"1000000", "1e+06"},
      {"1234567", "1.234567e+06"},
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
