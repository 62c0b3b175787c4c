#include "cli/identity_token.h"

#include <gtest/gtest.h>

#include "cli/credentials_test_support.h"

namespace orvex::cli {
namespace {

using namespace testing;

class TokenTest : public CredTest {
 protected:
  void SetUp() override {
    CredTest::SetUp();
    auto p = std::make_shared<config::Profile>();
    p->Region = "r1";
    ctx_->Command->Profile = p;
  }
  nlohmann::json SentBody(size_t i = 0) const { return nlohmann::json::parse(routes_.To("/v3/auth/tokens").at(i).body); }
};

TEST_F(TokenTest, PasswordTokenScope) {
  struct Case {
    const char* name;
    bool global, noScope, hasProjectId;
    const char* projectId;
    nlohmann::json scope;  // null: no scope member
  } cases[] = {
      {"region name", false, false, false, "", {{"project", {{"name", "r1"}}}}},
      {"project id of an API that takes one", false, false, true, kProject, {{"project", {{"id", kProject}}}}},
      {"project id but the API takes none", false, false, false, kProject, {{"project", {{"name", "r1"}}}}},
      {"global service", true, false, true, kProject, nullptr},
      {"no scope asked", false, true, true, kProject, nullptr},
  };
  Auth("cli-username", "u1");
  Auth("password", "pw");
  Auth("cli-domain", "d1");
  for (const auto& c : cases) {
    Routes routes;
    routes.Add("POST", "/v3/auth/tokens", {TokenReply("tk")});
    global_ = c.global;
    ctx_->Command->HasProjectIdParam = c.hasProjectId;
    Cmd().ProjectId = c.projectId;
    config::Profile target;
    ASSERT_TRUE(target.SetKeyAndNonceByDea(util::Dea::Intl, "true"));
    ASSERT_TRUE(obtainAccountToken(*ctx_, target, c.noScope)) << c.name;
    EXPECT_EQ(target.GetToken()->str(), "tk") << c.name;
    auto body = nlohmann::json::parse(routes.To("/v3/auth/tokens").at(0).body)["auth"];
    EXPECT_EQ(body["identity"], nlohmann::json::parse(R"({"methods":["password"],"password":{"user":
              {"name":"u1","password":"pw","domain":{"name":"d1"}}}})")) << c.name;
    if (c.scope.is_null()) {
      EXPECT_FALSE(body.contains("scope")) << c.name;
    } else {
      EXPECT_EQ(body["scope"], c.scope) << c.name;
    }
  }
  Cmd().Region = "";
  Cmd().ProjectId = "";
  global_ = false;
  config::Profile target;
  auto r = obtainAccountToken(*ctx_, target, false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), common::UseTagError(common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "cli-region")));
}

// The identity service must decode exactly the typed password and name.
TEST_F(TokenTest, PasswordWithBackslashesAndQuotesReachesTheServiceUnchanged) {
  const std::string password = R"(pa\ss"w\\rd)";
  const std::string user = R"(dom\\user)";
  Auth("cli-username", user);
  Auth("cli-password", password);
  Auth("cli-domain", "d<1>&");
  routes_.Add("POST", "/v3/auth/tokens", {TokenReply("tk")});
  config::Profile target;
  ASSERT_TRUE(target.SetKeyAndNonceByDea(util::Dea::Intl, "true"));
  ASSERT_TRUE(obtainAccountToken(*ctx_, target, true));
  const std::string raw = routes_.To("/v3/auth/tokens").at(0).body;
  auto u = nlohmann::json::parse(raw)["auth"]["identity"]["password"]["user"];
  EXPECT_EQ(u["password"], password);
  EXPECT_EQ(u["name"], user);
  EXPECT_EQ(u["domain"]["name"], "d<1>&");
  EXPECT_EQ(raw.find(' '), std::string::npos);  // compact
}

TEST_F(TokenTest, ExchangeScopesToTheTypedProject) {
  Cmd().AuthMode = "token";
  ASSERT_TRUE(Cmd().SetKeyAndNonceByDea(util::Dea::Intl, "true"));
  ASSERT_TRUE(Cmd().SetToken("X-Auth-Token", "orig"));
  Option("cli-x-project-id", kProject);
  routes_.Add("POST", "/v3/auth/tokens", {TokenReply("scoped")});
  ASSERT_TRUE(exchangeCurrentToken(*ctx_, Cmd()));
  EXPECT_EQ(Cmd().GetToken()->str(), "scoped");
  EXPECT_EQ(Cmd().ProjectId, kProject);
  EXPECT_TRUE(ctx_->Command->HasProjectIdParam);
  EXPECT_EQ(SentBody()["auth"], nlohmann::json::parse(std::string(R"({"identity":{"methods":["token"],
            "token":{"id":"orig"}},"scope":{"project":{"id":")") + kProject + R"("}}})"));

  Option("cli-x-project-id", "short");
  auto bad = exchangeCurrentToken(*ctx_, Cmd());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().errTag, common::ErrTag::Use);
  EXPECT_EQ(Sent("/v3/auth/tokens"), 1u);
}

TEST_F(TokenTest, OnlyTokenProfilesWithATokenAreExchanged) {
  Cmd().AuthMode = "token";
  EXPECT_TRUE(exchangeCurrentToken(*ctx_, Cmd()));  // empty stored token
  Cmd().AuthMode = "AKSK";
  Cmd().XAuthToken = "x";
  EXPECT_TRUE(exchangeCurrentToken(*ctx_, Cmd()));
  EXPECT_TRUE(routes_.requests.empty());
  EXPECT_EQ(Output(), "");
}

TEST_F(TokenTest, FailedExchangeOnlyWarns) {
  logWhenExchangeTokenFailed(common::CliErrorType{"boom"});
  EXPECT_EQ(Output(), common::GetMessage("EXCHANGE_CURRENT_TOKEN_FAILED_TIPS") + "\n");
  ClearOutput();
  common::WarnMode = false;
  logWhenExchangeTokenFailed(common::CliErrorType{"boom"});
  EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace orvex::cli
