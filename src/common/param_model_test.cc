#include "common/param_model.h"

#include <gtest/gtest.h>

namespace orvex::common {
namespace {

using Json = nlohmann::ordered_json;

InnerParam FullParam() {
  InnerParam p;
  p.Name = {"tags", "[N]", "key"};
  p.Required = true;
  p.Position = "body";
  p.ParamType = "array<string>";
  p.Usage = "Tag key.";
  p.Default = "k1";
  p.EnumValue = {Json("k1"), Json(2), Json{{"b", 1}, {"a", 2}}};
  p.MinLength = 1;
  p.MaxLength = 36;
  p.MinItems = 0.5;
  p.MaxItems = 10;
  p.Minimum = kNoMinimum;
  p.Maximum = kNoMaximum;
  p.Pattern = "^[a-z]+$";
  p.SpecType = "oneOf";
  p.CollectionFormat = "csv";
  p.Style = "form";
  p.Format = "password";
  p.Explode = true;
  p.IsPlaceholder = true;
  p.LastMatched.Total = {"tags", "1", "key"};
  return p;
}

TEST(ParamModelTest, StoredFormKeepsFieldOrderAndBounds) {
  EXPECT_EQ(InnerParamToJson(FullParam()).dump(),
            R"({"Name":["tags","[N]","key"],"Required":true,"Position":"body","ParamType":"array<string>",)"
            R"("Usage":"Tag key.","Default":"k1","EnumValue":["k1",2,{"b":1,"a":2}],"MinLength":1,)"
            R"("MaxLength":36,"MinItems":0.5,"MaxItems":10,"Minimum":-9223372036854775808,)"
            R"("Maximum":9223372036854775808,"Pattern":"^[a-z]+$","SpecType":"oneOf",)"
            R"("CollectionFormat":"csv","Style":"form","Format":"password","Explode":true,"IsPlaceholder":true})");
}

TEST(ParamModelTest, EmptyFieldsAreLeftOutButRequiredAndUsageStay) {
  InnerParam p;
  p.LastMatched.Partial = {"a"};  // match state is never stored
  EXPECT_EQ(InnerParamToJson(p).dump(), R"({"Required":false,"Usage":""})");

  // A real zero bound is stored as no key and reads back as the zero bound,
  // while the sentinel of an unbounded side survives as itself.
  p.Minimum = 0;
  p.Maximum = kNoMaximum;
  auto back = InnerParamFromJson(InnerParamToJson(p));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Minimum, 0);
  EXPECT_EQ(back->Maximum, kNoMaximum);
}

TEST(ParamModelTest, RoundTripKeepsEverythingButMatchState) {
  InnerParam want = FullParam();
  auto back = InnerParamFromJson(Json::parse(InnerParamToJson(want).dump()));
  ASSERT_TRUE(back.has_value()) << back.error().errMessage;
  EXPECT_TRUE(back->LastMatched.Total.empty());
  want.LastMatched = {};
  EXPECT_EQ(*back, want);
  // Object-valued enumerations keep their member order.
  EXPECT_EQ(back->EnumValue[2].dump(), R"({"b":1,"a":2})");
}

TEST(ParamModelTest, ReadsOtherNumberSpellingsAndNulls) {
  auto p = InnerParamFromJson(Json::parse(
      R"({"Name":["n"],"Minimum":-9.223372036854776e+18,"Maximum":9.223372036854776e18,)"
      R"("MaxItems":3.0,"Default":null,"EnumValue":null,"Position":null,"Unknown":{"x":1}})"));
  ASSERT_TRUE(p.has_value()) << p.error().errMessage;
  EXPECT_EQ(p->Minimum, kNoMinimum);
  EXPECT_EQ(p->Maximum, kNoMaximum);
  EXPECT_EQ(p->MaxItems, 3);
  EXPECT_TRUE(p->Default.is_null());
  EXPECT_TRUE(p->EnumValue.empty());
  EXPECT_EQ(p->Position, "");
  EXPECT_EQ(InnerParamToJson(*p).dump(),
            R"({"Name":["n"],"Required":false,"Usage":"","MaxItems":3,)"
            R"("Minimum":-9223372036854775808,"Maximum":9223372036854775808})");
}

TEST(ParamModelTest, DamagedRecordsGiveErrorsNotExceptions) {
  struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"([1,2])", "invalid API parameter record: not a JSON object"},
      {R"("text")", "invalid API parameter record: not a JSON object"},
      {R"({"Name":"a.b"})", R"(invalid API parameter record: "Name" must be a list of strings)"},
      {R"({"Name":["a",1]})", R"(invalid API parameter record: "Name" must be a list of strings)"},
      {R"({"Required":"true"})", R"(invalid API parameter record: "Required" must be a boolean)"},
      {R"({"Usage":7})", R"(invalid API parameter record: "Usage" must be a string)"},
      {R"({"MaxLength":"36"})", R"(invalid API parameter record: "MaxLength" must be a number)"},
      {R"({"Minimum":true})", R"(invalid API parameter record: "Minimum" must be a number)"},
      {R"({"EnumValue":{"a":1}})", R"(invalid API parameter record: "EnumValue" must be a list)"},
      {R"({"Explode":1})", R"(invalid API parameter record: "Explode" must be a boolean)"},
  };
  for (const auto& c : cases) {
    auto p = InnerParamFromJson(Json::parse(c.json));
    ASSERT_FALSE(p.has_value()) << c.json;
    EXPECT_EQ(p.error().errMessage, c.message) << c.json;
    EXPECT_EQ(p.error().errTag, ErrTag::None) << c.json;
  }
}

TEST(ParamModelTest, ParameterLists) {
  auto empty = InnerParamListFromJson(Json());
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());

  auto two = InnerParamListFromJson(Json::parse(R"([{"Name":["a"]},{"Name":["b"],"Required":true}])"));
  ASSERT_TRUE(two.has_value());
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[1].GetParamName(), "b");
  EXPECT_TRUE((*two)[1].Required);
  EXPECT_EQ(InnerParamListToJson(*two).dump(),
            R"([{"Name":["a"],"Required":false,"Usage":""},{"Name":["b"],"Required":true,"Usage":""}])");

  EXPECT_FALSE(InnerParamListFromJson(Json::parse(R"({"Name":["a"]})")).has_value());
  auto bad = InnerParamListFromJson(Json::parse(R"([{"Name":["a"]},{"Required":"no"}])"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().errMessage, R"(invalid API parameter record: "Required" must be a boolean)");
}

TEST(ParamModelTest, GetParamNameJoinsSegments) {
  struct {
    std::vector<std::string> name;
    const char* want;
  } cases[] = {{{}, ""}, {{"vpc_id"}, "vpc_id"}, {{"tags", "[N]", "key"}, "tags.[N].key"}, {{"m", "{*}"}, "m.{*}"}};
  for (const auto& c : cases) {
    InnerParam p;
    p.Name = c.name;
    EXPECT_EQ(p.GetParamName(), c.want) << c.want;
  }
}

TEST(ParamModelTest, InputParamStoredFormWritesEveryKey) {
  InputParam blank;
  EXPECT_EQ(InputParamToJson(blank).dump(),
            R"({"InputKey":[],"Value":"","IsCustom":false,"IsEncrypt":false,"HasParsed":false,)"
            R"("ParamPosition":"","MatchedApiType":0,"MatchedApiParam":{"Required":false,"Usage":""}})");

  InputParam p;
  p.InputKey = {"tags", "1", "key"};
  p.Value = "custom.myKey";
  p.IsCustom = true;
  p.IsEncrypt = true;
  p.HasParsed = true;
  p.ParamPosition = "both";
  p.MatchedApiType = ParamMatchType::PartialMatch;
  p.MatchedApiParam = FullParam();
  auto back = InputParamFromJson(Json::parse(InputParamToJson(p).dump()));
  ASSERT_TRUE(back.has_value()) << back.error().errMessage;
  p.MatchedApiParam.LastMatched = {};
  EXPECT_EQ(*back, p);
}

TEST(ParamModelTest, DamagedInputParamRecords) {
  struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"(null)", "invalid parameter record: not a JSON object"},
      {R"({"Value":1})", R"(invalid parameter record: "Value" must be a string)"},
      {R"({"HasParsed":"yes"})", R"(invalid parameter record: "HasParsed" must be a boolean)"},
      {R"({"MatchedApiType":3})", R"(invalid parameter record: "MatchedApiType" must be 0, 1 or 2)"},
      {R"({"MatchedApiType":1.5})", R"(invalid parameter record: "MatchedApiType" must be 0, 1 or 2)"},
      {R"({"MatchedApiType":-1})", R"(invalid parameter record: "MatchedApiType" must be 0, 1 or 2)"},
      {R"({"MatchedApiParam":{"Name":[false]}})", R"(invalid API parameter record: "Name" must be a list of strings)"},
  };
  for (const auto& c : cases) {
    auto p = InputParamFromJson(Json::parse(c.json));
    ASSERT_FALSE(p.has_value()) << c.json;
    EXPECT_EQ(p.error().errMessage, c.message) << c.json;
  }
}

TEST(ParamModelTest, InputParamMaps) {
  InputParams params;
  params["X-Project-Id"] = MakeInputParam("p1");
  params["Cookie"] = MakeInputParam("a=b");
  params["dropped"] = nullptr;
  const Json stored = InputParamsToJson(params);
  EXPECT_FALSE(stored.contains("dropped"));

  auto back = InputParamsFromJson(Json::parse(stored.dump()));
  ASSERT_TRUE(back.has_value()) << back.error().errMessage;
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(back->at("X-Project-Id")->Value, "p1");
  EXPECT_EQ(back->at("Cookie")->Value, "a=b");
  EXPECT_NE(back->at("Cookie"), params["Cookie"]);

  auto none = InputParamsFromJson(Json());
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(InputParamsFromJson(Json::parse("[]")).has_value());
  EXPECT_FALSE(InputParamsFromJson(Json::parse(R"({"h":{"Value":false}})")).has_value());
}

}  // namespace
}  // namespace orvex::common
