#include "cli/param_validate.h"

#include <gtest/gtest.h>

#include "cli/request_test_support.h"
#include "common/messages.h"

namespace orvex::cli {
namespace {

using testing::Api;

std::string Len(const std::string& bound) { return common::GetMessageWithTwoParam("PARAM_INVALID_LENGTH_ERROR", "p", bound); }
std::string Range(const std::string& bound) { return common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "p", bound); }
std::string Type(const std::string& type) { return common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", type, "p"); }
std::string Enum(const std::string& list) { return common::GetMessageWithTwoParam("PARAM_INVALID_ENUM_ERROR", "p", list); }

TEST(ParamValidateTest, ValuesAgainstTypesBoundsAndEnumerations) {
  struct Case {
    const char* label;
    common::InnerParam api;
    std::string value;
    std::string err;        // "" when valid
    nlohmann::json converted;
  };
  auto str = [](double min, double max) {
    auto p = Api("p", "query");
    p.MinLength = min;
    p.MaxLength = max;
    return p;
  };
  auto num = [](const char* type, double min, double max) {
    auto p = Api("p", "query", type);
    p.Minimum = min;
    p.Maximum = max;
    return p;
  };
  auto enumerated = [](const char* type, nlohmann::ordered_json values) {
    auto p = Api("p", "query", type);
    for (auto& v : values) p.EnumValue.push_back(v);
    p.Minimum = 5;
    return p;
  };
  const double noMin = common::kNoMinimum, noMax = common::kNoMaximum;
  Case cases[] = {
      {"min only, short", str(2, 0), "a", Len("Min.: 2"), {}},
      {"min only, at bound", str(2, 0), "ab", "", "ab"},
      {"min and max, long", str(2, 5), "abcdef", Len("Min.: 2; max.: 5"), {}},
      {"max only", str(0, 64), std::string(65, 'x'), Len("Min.: 0; max.: 64"), {}},
      {"length in bytes", str(0, 5), "\xe4\xb8\xad\xe6\x96\x87", Len("Min.: 0; max.: 5"), {}},
      {"no length bounds", str(0, 0), "", "", ""},
      {"integer below min", num("integer", 1, noMax), "0", Range("Min.: 1"), {}},
      {"integer plus sign", num("integer", 1, noMax), "+5", "", 5},
      {"integer fraction", num("integer", 1, noMax), "5.0", Type("integer"), {}},
      {"integer blank", num("integer", 1, noMax), " 5", Type("integer"), {}},
      {"integer overflow", num("integer", noMin, noMax), "9223372036854775808", Type("integer"), {}},
      {"integer largest", num("integer", noMin, noMax), "9223372036854775807", "", 9223372036854775807LL},
      {"integer minimum 0", num("integer", 0, noMax), "-1", Range("Min.: 0"), {}},
      {"integer unbounded", num("integer", noMin, noMax), "-1", "", -1},
      {"integer both bounds", num("integer", 1, 10), "11", Range("Min.: 1; max.: 10"), {}},
      {"number max", num("number", noMin, 1.5), "1.5", "", 1.5},
      {"number above max", num("number", noMin, 1.5), "1.6", Range("Max.: 1.5"), {}},
      {"number exponent", num("float", noMin, 1.5), "1e3", Range("Max.: 1.5"), {}},
      {"number word", num("number", noMin, noMax), "abc", Type("number"), {}},
      {"number hex", num("number", noMin, noMax), "0x1p4", "", 16.0},
      {"number overflow", num("number", noMin, noMax), "1e400", Type("number"), {}},
      {"enum integer", enumerated("integer", {1, 2}), "1", "", 1},
      {"enum leading zero", enumerated("integer", {1, 2}), "01", Enum("[1|2]"), {}},
      {"enum skips bounds", enumerated("integer", {1, 2}), "2", "", 2},
      {"enum text case", enumerated("string", {"true", "x"}), "True", Enum("[true|x]"), {}},
      {"enum float", enumerated("string", {2.5, "a"}), "2.5", "", "2.5"},
      {"boolean yes", Api("p", "query", "boolean"), "yes", Type("boolean"), {}},
      {"boolean TRUE", Api("p", "query", "boolean"), "TRUE", "", true},
      {"boolean f", Api("p", "query", "boolean"), "f", "", false},
      {"object passes", Api("p", "query", "object"), "{x", "", "{x"},
  };
  for (const auto& c : cases) {
    auto r = IsBaseTypeValueValid(c.api, c.api.ParamType, "p", c.value);
    if (c.err.empty()) {
      ASSERT_TRUE(r) << c.label << ": " << r.error().errMessage;
      EXPECT_EQ(*r, c.converted) << c.label;
    } else {
      ASSERT_FALSE(r) << c.label;
      EXPECT_EQ(r.error().GetErrorMessage(), c.err) << c.label;
    }
  }
}

TEST(ParamValidateTest, ChecksOutsideTheBodySkipArraysAndNegatedTypes) {
  auto arr = Api("h", "header", "array<integer>");
  auto negated = Api("q", "query", "!integer");
  auto body = Api("b", "body", "integer");
  EXPECT_TRUE(checkNotBodyParam("h", "x", arr));
  EXPECT_TRUE(checkNotBodyParam("q", "x", negated));
  EXPECT_TRUE(checkNotBodyParam("b", "x", body));
  EXPECT_FALSE(checkNotBodyParam("q", "x", Api("q", "query", "integer")));
}

TEST(ParamValidateTest, ElementTypeOfArrayTypes) {
  struct Case {
    const char* type;
    const char* want;
  } cases[] = {{"array<array<integer>>", "integer"}, {"array<string>", "string"}, {"array", "array"},
               {"array<>", ""}, {"string", "string"}, {"arrayish", "arrayish"}};
  for (const auto& c : cases) EXPECT_EQ(GetRowParamType(c.type), c.want) << c.type;
}

TEST(ParamValidateTest, BoundTextsArePlainDecimals) {
  EXPECT_EQ(convertMinValue(0.5), "Min.: 0.5");
  EXPECT_EQ(convertMaxValue(1e21), "Max.: 1000000000000000000000");
  EXPECT_EQ(convertMinAndMaxValue(0, 64), "Min.: 0; max.: 64");
}

}  // namespace
}  // namespace orvex::cli
