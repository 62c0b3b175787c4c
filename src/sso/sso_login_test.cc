#include "sso/sso_login.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/testing_home.h"
#include "sso/browser.h"
#include "sso/http_routes_test_support.h"
#include "sso/oidc_requests.h"
#include "util/paths.h"

namespace orvex::sso {
namespace {

using testing::FakeClock;
using testing::Json;
using testing::Routes;

constexpr long long kNow = 1700000000;

std::string LoginError(std::string_view cause) {
  return common::GetMessageWithOneParam("CONFIG_SSO_LOGIN_ERROR", cause);
}

class SsoTest : public config::testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    SetOidcHost("oidc.test");
    SetBrowserOpenerForTest([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    auto c = config::createConfigurationByDea(util::Dea::Intl);
    ASSERT_TRUE(c);
    conf_.Configuration = std::make_shared<config::configuration>(std::move(*c));
  }
  void TearDown() override {
    SetBrowserOpenerForTest(nullptr);
    HomeTest::TearDown();
  }

  // An SSO profile bound to the configuration.
  config::Profile& AddProfile(std::string name, std::string account = "", std::string permissionSet = "") {
    config::Profile p(name);
    p.AuthMode = "SSO";
    p.SsoParam = config::SsoParam{"https://start.test", "r1", std::move(account), std::move(permissionSet)};
    conf_.Configuration->Profiles.push_back(p);
    conf_.Configuration->CurrentProfile = conf_.Configuration->Profiles.front().ProfileName;
    conf_.Configuration->BindProfiles();
    return conf_.Configuration->Profiles.back();
  }

  void LoginRoutes() { LoginRoutesInto(routes_); }
  static void LoginRoutesInto(Routes& routes_) {
    routes_.Add("POST", "/v1/clients",
                {Json(200, {{"client_info",
                             {{"client_id", "cid"}, {"client_secret", "sec"},
                              {"client_secret_expires_at", kNow + 86400}}}})});
    routes_.Add("POST", "/v1/device/authorize",
                {Json(200, {{"device_code", "dev"},
                            {"verification_uri_complete", "https://portal.test/login.html#/d"},
                            {"expires_in", 600},
                            {"interval", 1}})});
    routes_.Add("POST", "/v1/tokens",
                {Json(400, {{"error_code", "IIC.1608"}}),
                 Json(200, {{"token_info", {{"access_token", "atok"}, {"expires_in", kNow + 3600}}}})});
    routes_.Add("GET", "/v1/assigned-accounts",
                {Json(200, {{"account_list",
                             {{{"account_name", "dev"}, {"account_id", "a1"}},
                              {{"account_name", "prod"}, {"account_id", "a2"}},
                              {{"account_name", ""}, {"account_id", "a3"}}}}})});
    routes_.Add("GET", "/v1/assigned-agencies",
                {Json(200, {{"agency_list",
                             {{{"permission_set_name", "admin"}, {"agency_urn", "urn:a"}},
                              {{"permission_set_name", "reader"}, {"agency_urn", "urn:r"}}}}})});
  }

  FakeClock clock_{kNow};
  Routes routes_;
  config::Conf conf_;
  std::vector<std::string> opened_;
};

TEST_F(SsoTest, LoginStoresTheRegistrationAndTokenEncryptedAndChoosesByName) {
  config::Profile& p = AddProfile("s1", "prod", "reader");
  LoginRoutes();
  common::DebugFlag = true;
  auto r = getSsoToken(p);
  const bool debugAfter = common::DebugFlag;
  common::DebugFlag = false;
  ASSERT_TRUE(r) << r.error().errMessage;
  EXPECT_TRUE(debugAfter);  // restored after the wait

  const config::SsoAuth& a = *p.SsoAuth;
  EXPECT_EQ(a.ClientIdAndSecret->ClientId, "cid");
  EXPECT_NE(a.ClientIdAndSecret->ClientSecret, "sec");
  EXPECT_EQ(p.GetEncryptCustomValue(a.ClientIdAndSecret->ClientSecret)->str(), "sec");
  EXPECT_NE(a.AccessTokenResult->AccessToken, "atok");
  EXPECT_EQ(p.GetAccessToken()->str(), "atok");
  EXPECT_EQ(a.AccessTokenResult->ExpiresAt, std::to_string(kNow + 3600));
  EXPECT_EQ(a.AccountId, "a2");
  EXPECT_EQ(a.AgencyUrn, "urn:r");
  EXPECT_FALSE(a.StsToken);  // the first call buys them
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://portal.test/login.html?locale=zh-cn#/d"}));

  auto accounts = routes_.To("/v1/assigned-accounts");
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].url.String(), "https://portal.ostrelsky.example/v1/assigned-accounts");
  EXPECT_EQ(accounts[0].headers.Get("Access-Token"), "atok");
  EXPECT_EQ(routes_.To("/v1/assigned-agencies").at(0).url.rawQuery, "account_id=a2");
  EXPECT_EQ(routes_.To("/v1/tokens").size(), 2u);
  // Nothing secret was traced while debugging was on.
  EXPECT_EQ(Output().find("atok"), std::string::npos);
  EXPECT_EQ(Output().find("sec\""), std::string::npos);
}

TEST_F(SsoTest, UsableRegistrationIsReusedAndAnUnreadableOneReplaced) {
  struct Case {
    const char* name;
    bool readableSecret;
    long long expiresIn;
    size_t registrations;
  } cases[] = {
      {"usable", true, 3600, 0},
      {"plain secret", false, 3600, 1},
      {"expiring within 300 s", true, 300, 1},
  };
  for (const auto& c : cases) {
    Routes routes;
    LoginRoutesInto(routes);
    config::Profile& p = AddProfile(std::string("r-") + c.name, "dev", "admin");
    std::string secret = "old-secret";
    if (c.readableSecret) secret = *p.SetEncryptCustomValue("clientSecret", "old-secret");
    p.SsoAuth = config::SsoAuth{};
    p.SsoAuth->ClientIdAndSecret = config::ClientIdAndSecret{"old", secret, std::to_string(kNow + c.expiresIn)};
    ASSERT_TRUE(getSsoToken(p)) << c.name;
    EXPECT_EQ(routes.To("/v1/clients").size(), c.registrations) << c.name;
    auto device = nlohmann::json::parse(routes.To("/v1/device/authorize").at(0).body);
    EXPECT_EQ(device["client_id"], c.registrations ? "cid" : "old") << c.name;
    EXPECT_EQ(device["client_secret"], c.registrations ? "sec" : "old-secret") << c.name;
  }
}

TEST_F(SsoTest, AccountAndPermissionSetChosenFromPipedAnswers) {
  config::Profile& p = AddProfile("s1");
  LoginRoutes();
  Input("2\nadmin\n");
  ASSERT_TRUE(getSsoToken(p));
  EXPECT_EQ(p.SsoAuth->AccountId, "a2");  // "dev", "prod" listed in name order
  EXPECT_EQ(p.SsoAuth->AgencyUrn, "urn:a");
  EXPECT_NE(Output().find("Choose account name:"), std::string::npos);
  EXPECT_NE(Output().find("Choose permission set name:"), std::string::npos);
  EXPECT_FALSE(p.SsoParam->AccountName.size());  // the choice is not written back
}

TEST_F(SsoTest, LoginFailures) {
  struct Case {
    const char* name;
    const char* account;
    const char* permissionSet;
    const char* input;
    std::string err;
    common::ErrTag tag;
    common::ErrKind kind = common::ErrKind::None;
  } cases[] = {
      {"unknown account", "nobody", "admin", "",
       common::GetMessageWithTwoParam("SSO_LOGIN_PARAM_WRONG_ERROR", "AccountName", "nobody"), common::ErrTag::Use},
      {"unknown permission set", "dev", "root", "",
       common::GetMessageWithTwoParam("SSO_LOGIN_PARAM_WRONG_ERROR", "PermissionSetName", "root"),
       common::ErrTag::Use},
      {"input ends at the prompt", "", "", "", LoginError("EOF"), common::ErrTag::Use, common::ErrKind::InputEnded},
  };
  for (const auto& c : cases) {
    Routes routes;
    LoginRoutesInto(routes);
    Input(c.input);
    config::Profile& p = AddProfile(c.name, c.account, c.permissionSet);
    auto r = getSsoToken(p);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), (common::CliErrorType{c.err, c.tag, c.kind})) << c.name;
  }
}

TEST_F(SsoTest, AnAddressThatIsNotHttpsIsNeitherOpenedNorShown) {
  config::Profile& p = AddProfile("s1", "dev", "admin");
  LoginRoutes();
  routes_.Add("POST", "/v1/device/authorize",
              {Json(200, {{"device_code", "dev"}, {"verification_uri_complete", "file:///etc/passwd"},
                          {"expires_in", 600}})});
  auto r = getSsoToken(p);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errMessage, LoginError("The verification address is not an https address."));
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Output().find("file:///"), std::string::npos);
  EXPECT_TRUE(routes_.To("/v1/tokens").empty());
}

TEST_F(SsoTest, LoginHookTakesTheHostFromTheSsoRegion) {
  config::Profile& p = AddProfile("s1", "dev", "admin");
  p.SsoParam->SsoRegion = "eu-9";
  LoginRoutes();
  ASSERT_TRUE(SsoLogin(p));
  EXPECT_EQ(routes_.To("/v1/clients").at(0).url.host, "identitycenter.eu-9.ostrelsky.example");
}

// --- temporary credentials of an API call -----------------------------------

class StsTest : public SsoTest {
 protected:
  // A logged-in profile saved in config.json; `stsExpiresIn` 0: none cached.
  config::Profile& LoggedIn(long long tokenLeft, long long stsLeft, std::string accountId = "a1",
                            std::string agencyUrn = "urn:a") {
    AddProfile("other");
    config::Profile& p = AddProfile("s1", "dev", "admin");
    EXPECT_TRUE(p.SetAccessTokenResult(config::AccessTokenResult{"atok", std::to_string(kNow + tokenLeft)}));
    p.SsoAuth->AccountId = std::move(accountId);
    p.SsoAuth->AgencyUrn = std::move(agencyUrn);
    EXPECT_TRUE(!stsLeft || p.SetStsToken("ak", "sk", std::to_string(kNow + stsLeft), "st"));
    EXPECT_TRUE(config::saveConfiguration(*conf_.Configuration));
    return p;
  }
  void CredentialRoute(nlohmann::json creds) {
    routes_.Add("GET", "/v1/credentials", {Json(200, {{"agency_credentials", std::move(creds)}})});
  }
  std::string File() const { return Read(util::ConfigFilePath); }
};

TEST_F(StsTest, UsableCachedCredentialsSendNothingAndWriteNothing) {
  config::Profile& p = LoggedIn(3600, 1);  // one second before their expiry
  const std::string before = File();
  ASSERT_TRUE(GetStsTokenBySso(conf_, p));
  EXPECT_TRUE(routes_.requests.empty());
  EXPECT_EQ(File(), before);
}

TEST_F(StsTest, ExpiredCredentialsAreFetchedStoredAndSaved) {
  config::Profile& p = LoggedIn(3600, 0);
  p.SsoAuth->StsToken = config::StsToken{"x", "y", "z", std::to_string(kNow)};  // at the expiry second
  CredentialRoute({{"access_key_id", "AK2"}, {"secret_access_key", "SK2"}, {"session_token", "ST2"},
                   {"expiration", kNow + 900.5}});
  ASSERT_TRUE(GetStsTokenBySso(conf_, p));
  auto sent = routes_.To("/v1/credentials");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url.rawQuery, "target_account_id=a1&agency_urn=urn%3Aa");
  auto plain = p.GetStsToken();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Ak.str(), "AK2");
  EXPECT_EQ(plain->SecurityToken.str(), "ST2");
  EXPECT_EQ(p.SsoAuth->StsToken->ExpiresAt, std::to_string(kNow + 900));
  const std::string file = File();
  EXPECT_EQ(file.find("SK2"), std::string::npos);  // stored encrypted
  EXPECT_NE(file.find(p.SsoAuth->StsToken->SecretAccessKey), std::string::npos);
  EXPECT_EQ(conf_.Configuration->CurrentProfile, "s1");
}

TEST_F(StsTest, MissingIdsAreLookedUpByTheConfiguredNames) {
  config::Profile& p = LoggedIn(3600, 0, "", "");
  LoginRoutes();
  CredentialRoute({{"access_key_id", "AK2"}, {"secret_access_key", "SK2"}, {"session_token", "ST2"},
                   {"expiration", kNow + 900}});
  ASSERT_TRUE(GetStsTokenBySso(conf_, p));
  EXPECT_EQ(p.SsoAuth->AccountId, "a1");
  EXPECT_EQ(p.SsoAuth->AgencyUrn, "urn:a");
}

TEST_F(StsTest, Failures) {
  const std::string notLoggedIn = common::GetMessageWithThreeParam("CONFIG_NO_SSO_LOGIN_ERROR", "s1", "orvex", "s1");
  struct Case {
    const char* name;
    long long tokenLeft;
    std::string accountId;
    nlohmann::json creds;
    std::string err;
    common::ErrTag tag;
  } cases[] = {
      {"token about to expire", 59, "a1", {},
       common::GetMessageWithTwoParam("CONFIG_SSO_LOGIN_EXPIRED_ERROR", "orvex", "s1"), common::ErrTag::Use},
      {"account not found", 3600, "", {},
       common::GetMessageWithThreeParam("SSO_PARAM_WRONG_ERROR", "s1", "AccountName", "dev"), common::ErrTag::Use},
      {"no session token", 3600, "a1",
       {{"access_key_id", "A"}, {"secret_access_key", "S"}, {"expiration", kNow + 60}},
       LoginError("Response body has no session_token."), common::ErrTag::OpenApi},
      {"no expiration", 3600, "a1", {{"access_key_id", "A"}, {"secret_access_key", "S"}, {"session_token", "T"}},
       LoginError("Response body has no expiration."), common::ErrTag::OpenApi},
  };
  for (const auto& c : cases) {
    conf_.Configuration->Profiles.clear();
    Routes routes;
    routes.Add("GET", "/v1/assigned-accounts", {Json(200, {{"account_list", {{{"account_name", "x"},
                                                                              {"account_id", "x1"}}}}})});
    routes.Add("GET", "/v1/credentials", {Json(200, {{"agency_credentials", c.creds}})});
    config::Profile& p = LoggedIn(c.tokenLeft, 0, c.accountId);
    const std::string before = File();
    auto r = GetStsTokenBySso(conf_, p);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), (common::CliErrorType{c.err, c.tag})) << c.name;
    EXPECT_EQ(File(), before) << c.name;
  }
  config::Profile never("s1");
  never.AuthMode = "SSO";
  auto r = GetStsTokenBySso(conf_, never);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), (common::CliErrorType{notLoggedIn, common::ErrTag::Use}));
  never.AuthMode = "AKSK";
  EXPECT_TRUE(GetStsTokenBySso(conf_, never));
}

TEST(StsValidity, PresentCompleteAndBeforeItsExpiry) {
  FakeClock clock(kNow);
  struct Case {
    std::optional<config::StsToken> t;
    bool valid;
  } cases[] = {
      {config::StsToken{"a", "s", "t", std::to_string(kNow + 1)}, true},
      {config::StsToken{"a", "s", "t", std::to_string(kNow)}, false},
      {config::StsToken{"a", "s", "", std::to_string(kNow + 100)}, false},
      {config::StsToken{"", "s", "t", std::to_string(kNow + 100)}, false},
      {config::StsToken{"a", "s", "t", "soon"}, false},
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isStsTokenValid(c.t), c.valid) << (c.t ? c.t->ExpiresAt + "/" + c.t->SecurityToken : "none");
  }
}

}  // namespace
}  // namespace orvex::sso
