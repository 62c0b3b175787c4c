#include "config/sso_profile.h"

#include <chrono>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

using testing::Params;

long long Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class SsoProfileTest : public testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    auto c = createConfigurationByDea(util::Dea::Intl);
    conf_.Configuration = std::make_shared<configuration>(std::move(*c));
    Profile sso("s");
    sso.AuthMode = "SSO";
    sso.SsoParam = SsoParam{"https://start", "r1", "acct", "perm"};
    sso.SsoAuth = SsoAuth{};
    sso.SsoAuth->ClientIdAndSecret = ClientIdAndSecret{"id", "secret", std::to_string(Now() + 3600)};
    sso.SsoAuth->AccessTokenResult = AccessTokenResult{"tok", std::to_string(Now() + 3600)};
    sso.SsoAuth->AccountId = "A1";
    sso.SsoAuth->AgencyUrn = "urn";
    sso.SsoAuth->StsToken = StsToken{"a", "b", "c", "1"};
    Profile ak("k");
    ak.AuthMode = "AKSK";
    conf_.Configuration->modifyAndSetCurrentProfile(ak);
    conf_.Configuration->modifyAndSetCurrentProfile(sso);
  }
  Conf conf_;
};

// The skip-verification answer decides what is stored: "true" only after a yes.
TEST_F(SsoProfileTest, SkipVerifyTrueIsStoredOnlyAfterAYes) {
  struct Case {
    const char* value;
    std::optional<bool> confirmed;
    const char* answer;
    const char* stored;
  } cases[] = {
      {"true", true, "", "true"},
      {"true", false, "", "false"},
      {"true", std::nullopt, "y\n", "true"},
      {"true", std::nullopt, "n\n", "false"},
      {"false", true, "", "false"},
      {"", std::nullopt, "", "false"},
  };
  for (const auto& c : cases) {
    Input(c.answer);
    auto params = Params({{"cli-profile", "s"}});
    if (*c.value) params["cli-skip-secure-verify"] = common::MakeInputParam(c.value);
    auto p = BuildSsoProfile(conf_, params, "login", c.confirmed);
    ASSERT_TRUE(p) << c.value << " " << p.error().errMessage;
    EXPECT_EQ(p->SkipSecureVerify, c.stored) << c.value << " answer " << c.answer;
  }
}

TEST_F(SsoProfileTest, NamedProfileMustBeAnSsoProfileAndStartsClean) {
  auto p = BuildSsoProfile(conf_, Params({{"profile", "s"}}), "login");
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->SsoAuth);
  EXPECT_TRUE(p->SsoAuth->ClientIdAndSecret);
  EXPECT_FALSE(p->SsoAuth->AccessTokenResult);
  EXPECT_EQ(p->ConnectTimeout, 5);
  EXPECT_EQ(p->ReadTimeout, 10);
  struct Case {
    common::InputParams params;
    const char* op;
    std::string error;
  } cases[] = {
      {Params({{"cli-profile", "nope"}}), "login", common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "nope")},
      {Params({{"cli-profile", "k"}}), "logout", common::GetMessageWithTwoParam("PROFILE_MODE_WRONG_ERROR", "k", "AKSK")},
      {{}, "logout", common::GetMessageWithOneParam("PARAM_MISSING_ERROR", "cli-profile")},
  };
  for (auto& c : cases) {
    auto r = BuildSsoProfile(conf_, c.params, c.op);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error().errMessage, c.error);
  }
}

TEST_F(SsoProfileTest, DialogueAsksForTheSettingsOfANewProfile) {
  Input("fresh\nhttps://portal\nr2\n\n");
  auto p = BuildSsoProfile(conf_, {}, "");
  ASSERT_TRUE(p) << p.error().errMessage;
  EXPECT_EQ(p->ProfileName, "fresh");
  EXPECT_EQ(p->AuthMode, "SSO");
  EXPECT_EQ(p->SsoParam->StartUrl, "https://portal");
  EXPECT_EQ(p->SsoParam->SsoRegion, "r2");
  EXPECT_TRUE(p->Region.empty());
  // Two empty answers to a required question end the dialogue; printed once.
  ClearOutput();
  Input("fresh\n\n\n");
  auto r = BuildSsoProfile(conf_, {}, "");
  ASSERT_FALSE(r);
  const std::string empty = common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", "SSO start URL");
  EXPECT_EQ(r.error().errMessage, empty);
  EXPECT_EQ(Output().find("[USE_ERROR]" + empty), Output().rfind("[USE_ERROR]" + empty));
  // An existing SSO profile asks first; an AKSK one is taken over.
  Input("s\nn\n");
  auto refused = BuildSsoProfile(conf_, {}, "");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().errMessage, common::GetMessageWithTwoParam("CONFIG_SSO_CANCEL", util::CliName, "s"));
  Input("k\nhttps://u\nr\nreg\n");
  auto taken = BuildSsoProfile(conf_, {}, "");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->AuthMode, "SSO");
  EXPECT_EQ(taken->Region, "reg");
}

TEST_F(SsoProfileTest, ChangedSettingsDropTheStateTheyMakeStale) {
  struct Case {
    common::InputParams params;
    bool token, account, agency, sts;
  } cases[] = {
      {Params({{"cli-sso-region", "r9"}}), false, false, false, false},
      {Params({{"cli-sso-account-name", "other"}}), true, false, false, false},
      {Params({{"cli-sso-permission-set-name", "p2"}}), true, true, false, false},
      {Params({{"cli-sso-start-url", "https://start"}, {"cli-sso-region", "r1"}, {"cli-sso-account-name", "acct"}}),
       true, true, true, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto [p, found] = conf_.Configuration->GetProfile("s");
    setSsoAuthParam(cases[i].params, p);
    ASSERT_TRUE(p.SsoAuth) << "case " << i;
    EXPECT_TRUE(p.SsoAuth->ClientIdAndSecret) << "case " << i;
    EXPECT_EQ(static_cast<bool>(p.SsoAuth->AccessTokenResult), cases[i].token) << "case " << i;
    EXPECT_EQ(!p.SsoAuth->AccountId.empty(), cases[i].account) << "case " << i;
    EXPECT_EQ(!p.SsoAuth->AgencyUrn.empty(), cases[i].agency) << "case " << i;
    EXPECT_EQ(static_cast<bool>(p.SsoAuth->StsToken), cases[i].sts) << "case " << i;
  }
}

TEST_F(SsoProfileTest, LoginHintOnlyWhenTheProfileHasNotLoggedIn) {
  EXPECT_FALSE(needSsoLogin(*conf_.Configuration, Params({{"cli-region", "x"}})));
  EXPECT_FALSE(needSsoLogin(*conf_.Configuration, Params({{"cli-sso-region", "r1"}})));
  conf_.Configuration->Profiles[1].SsoAuth->AccessTokenResult->AccessToken.clear();
  EXPECT_TRUE(needSsoLogin(*conf_.Configuration, Params({{"cli-sso-region", "r1"}})));
  conf_.Configuration->Profiles[1].SsoAuth.reset();
  EXPECT_TRUE(needSsoLogin(*conf_.Configuration, Params({{"cli-sso-region", "r1"}})));
}

}  // namespace
}  // namespace orvex::config
