#include "model/context.h"

#include <gtest/gtest.h>

#include "config/param_tables.h"
#include "model/cli_request.h"

namespace orvex::model {
namespace {

TEST(ContextTest, GetParamDetailCutsWords) {
  struct Case {
    const char* word;
    const char* key;
    const char* value;
  } cases[] = {
      {"--Help", "--Help", ""},
      {"-Y", "-Y", ""},
      {"--DRYRUN", "--DRYRUN", ""},
      {"--region=a=b", "region", "a=b"},
      {"--region", "region", ""},
      {"--region=", "region", ""},
      {"--", "", ""},
      {"--=", "--=", ""},
      {"--=x", "", ""},
      {"region=x", "", ""},
      {"-x", "", ""},
      {"--a=b", "a", "b"},
  };
  for (const auto& c : cases) {
    auto [key, value] = GetParamDetail(c.word);
    EXPECT_EQ(key, c.key) << c.word;
    EXPECT_EQ(value, c.value) << c.word;
  }
}

TEST(ContextTest, FreshContextHasDistinctEmptyMaps) {
  auto ctx = NewContext();
  ASSERT_TRUE(ctx->Command);
  ASSERT_TRUE(ctx->Command->cmdScenarios);
  EXPECT_FALSE(ctx->Command->GetHelp());
  EXPECT_EQ(ctx->Write, nullptr);
  ASSERT_TRUE(ctx->ProjectIdParam && ctx->DomainIdParam);
  EXPECT_NE(ctx->ProjectIdParam, ctx->DomainIdParam);
  ctx->QueryParams["a"] = common::MakeInputParam("1");
  EXPECT_TRUE(ctx->InputParams.empty());
  EXPECT_TRUE(ctx->BodyParams.empty());
  EXPECT_TRUE(ctx->Options.empty());
  EXPECT_FALSE(ctx->HaveParsedJsonInput());
  ctx->Command->JsonInputInfo = std::make_shared<JsonInputInfo>();
  EXPECT_FALSE(ctx->HaveParsedJsonInput());  // no parsed content yet

  auto other = NewContext();
  EXPECT_NE(other->Command, ctx->Command);
  EXPECT_TRUE(other->QueryParams.empty());
}

TEST(ContextTest, MiddleContextCarriesConfigurationAndProfile) {
  auto conf = std::make_shared<config::Conf>();
  auto profile = std::make_shared<config::Profile>("p1");
  auto ctx = NewMiddleContext(conf, profile);
  EXPECT_EQ(ctx->Command->Conf, conf);
  EXPECT_EQ(ctx->Command->Profile, profile);
  EXPECT_TRUE(ctx->InputParams.empty());
}

TEST(ContextTest, SystemParamTableFollowsTheEdition) {
  struct Case {
    const char* station;
    bool sso;
  } cases[] = {{"cn", true}, {"intl", true}, {"lumen", true}, {"europe", false}, {"cloud", false}};
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    auto table = GetSystemParamMap();
    EXPECT_EQ(table["configure"].count("sso") == 1, c.sso) << c.station;
    EXPECT_TRUE(table["configure"]["init"]().empty()) << c.station;
    EXPECT_FALSE(table["configure"]["set"]().empty()) << c.station;
    EXPECT_TRUE(table["update"].count("")) << c.station;
    EXPECT_FALSE(table.count("version")) << c.station;
  }
  config::SetStationForTest("");
  // An installed list replaces config's for its entry, also in a table made before.
  auto table = GetSystemParamMap();
  SetSystemParamLists({.LogSet = [] { return std::vector<std::string>{"only"}; }});
  EXPECT_EQ(table["log"]["set"](), (std::vector<std::string>{"only"}));
  SetSystemParamLists({});
  EXPECT_EQ(table["log"]["set"](), config::GetLogSetParams());
}

TEST(CliRequestTest, StoredFormRoundTripsAndLeavesOutEmptyLists) {
  CLIRequest r;
  r.Scheme = "https";
  r.Path = "/v1/{{project_id}}/servers";
  r.Method = "POST";
  r.HasBodyParams = true;
  r.XApiExplorerAuth = true;
  r.ContentType = "application/json";
  EXPECT_EQ(CLIRequestToJson(r).dump(),
            R"({"Scheme":"https","Path":"/v1/{{project_id}}/servers","Method":"POST","Query":"","Body":null,)"
            R"("HasBodyParams":true,"XApiExplorerAuth":true,"ContentType":"application/json"})");

  r.HostList = {"a.example", "b.example"};
  r.AuthMode = {"AKSK", "AKSK"};
  r.Headers["X-Project-Id"] = common::MakeInputParam("p");
  r.Body = {RequestBody::Kind::Text, R"({"a":1})"};
  auto back = CLIRequestFromJson(CLIRequestToJson(r));
  ASSERT_TRUE(back) << back.error().errMessage;
  EXPECT_EQ(back->HostList, r.HostList);
  EXPECT_EQ(back->AuthMode, r.AuthMode);
  ASSERT_TRUE(back->Headers.count("X-Project-Id"));
  EXPECT_EQ(back->Headers["X-Project-Id"]->Value, "p");
  EXPECT_EQ(back->Body, r.Body);
  EXPECT_TRUE(back->XApiExplorerAuth);
}

TEST(CliRequestTest, DamagedStoredFormIsAnErrorNotACrash) {
  using J = nlohmann::ordered_json;
  struct Case {
    const char* name;
    J value;
  } cases[] = {
      {"not an object", J::array()},
      {"text flag", J{{"HasBodyParams", "yes"}}},
      {"number host list", J{{"HostList", J::array({1})}}},
      {"headers list", J{{"Headers", J::array()}}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CLIRequestFromJson(c.value)) << c.name;
  }
  auto body = CLIRequestFromJson(J{{"Body", J{{"a", 1}}}, {"Method", nullptr}});
  ASSERT_TRUE(body);
  EXPECT_EQ(body->Body.kind, RequestBody::Kind::Unsupported);
  EXPECT_EQ(body->Method, "");
}

}  // namespace
}  // namespace orvex::model
