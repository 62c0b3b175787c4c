#include "cli/credentials_cache.h"

#include <gtest/gtest.h>

#include "cli/credentials.h"
#include "cli/credentials_test_support.h"

namespace orvex::cli {
namespace {

using namespace testing;

constexpr const char* kTokens = "/v3/auth/tokens";
constexpr const char* kSecurityTokens = "/v3.0/OS-CREDENTIAL/securitytokens";
constexpr const char* kMetadata = "/openstack/latest/securitykey";

nlohmann::json Credential(const std::string& suffix, long long expiresIn) {
  return {{"credential",
           {{"access", "TAK" + suffix}, {"secret", "TSK" + suffix}, {"securitytoken", "TST" + suffix},
            {"expires_at", kNow + expiresIn}}}};
}

class CacheTest : public CredTest {
 protected:
  // One command with the configured profile `name` (a fresh run).
  std::string Call(const std::string& name, const std::string& region = "r1") {
    Reload();
    Option("cli-profile", name);
    common::InputParam r;
    r.Value = region;
    auto result = setProfile(*ctx_, r);
    return result ? std::string() : result.error().GetErrorMessage();
  }
  static config::Profile Delegated(std::string name, std::string mode, std::string source = "src") {
    config::Profile p(std::move(name));
    p.AuthMode = std::move(mode);
    p.AgencyDomainName = "dn";
    p.AgencyName = "ag";
    p.SourceProfile = std::move(source);
    p.Region = "r1";
    return p;
  }
  static config::Profile TokenProfile(std::string name, std::string token) {
    config::Profile p(std::move(name));
    p.AuthMode = "token";
    p.XAuthToken = std::move(token);
    p.Region = "r1";
    return p;
  }
};

TEST_F(CacheTest, AssumedRoleKeysAreKeptEncryptedUntilTheyExpire) {
  SaveConfig({AkSkProfile("src"), Delegated("ar", "AssumeRole")});
  routes_.Add("POST", kSecurityTokens, {Json(201, Credential("1", 3600)), Json(201, Credential("2", 3600))});

  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kSecurityTokens), 1u);
  EXPECT_EQ(Cmd().AuthMode, "AKSK");
  EXPECT_EQ(Cmd().GetAKSKSecToken()->Sk.str(), "TSK1");
  const std::string file = File();
  EXPECT_EQ(file.find("TSK1"), std::string::npos);
  EXPECT_EQ(file.find("TST1"), std::string::npos);

  ASSERT_EQ(Call("ar"), "");  // within their lifetime: no identity request
  EXPECT_EQ(Sent(kSecurityTokens), 1u);
  EXPECT_EQ(Cmd().GetAKSKSecToken()->SecurityToken.str(), "TST1");
  EXPECT_EQ(File(), file);    // and nothing rewritten

  FakeClock::Now() += 3600 - 60;  // within the last minute
  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kSecurityTokens), 2u);
  EXPECT_EQ(Cmd().GetAKSKSecToken()->Ak.str(), "TAK2");
}

TEST_F(CacheTest, ANewAgencyTargetOrSourceMakesANewRequest) {
  SaveConfig({AkSkProfile("src"), Delegated("ar", "AssumeRole")});
  routes_.Add("POST", kSecurityTokens, {Json(201, Credential("", 3600))});
  ASSERT_EQ(Call("ar"), "");
  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kSecurityTokens), 1u);

  // configure set changes the agency name: the kept keys no longer fit.
  conf_->Configuration->Profiles[1].AgencyName = "other";
  ASSERT_TRUE(config::saveConfiguration(*conf_->Configuration));
  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kSecurityTokens), 2u);

  // New keys of the source profile.
  conf_->Configuration->Profiles[0].AccessKeyId = "";
  ASSERT_TRUE(conf_->Configuration->Profiles[0].setAK("ak", "AK9"));
  ASSERT_TRUE(config::saveConfiguration(*conf_->Configuration));
  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kSecurityTokens), 3u);
}

TEST_F(CacheTest, AMetadataSourceIsFetchedOnlyWhenNothingIsKept) {
  config::Profile qvm("vm");
  qvm.AuthMode = "qvmAgency";
  SaveConfig({qvm, Delegated("ar", "AssumeRole", "vm")});
  routes_.Add("GET", kMetadata, {Json(200, Credential("m", 3600))});
  routes_.Add("POST", kSecurityTokens, {Json(201, Credential("", 3600))});
  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kMetadata), 1u);
  EXPECT_EQ(Sent(kSecurityTokens), 1u);
  EXPECT_TRUE(routes_.To(kSecurityTokens)[0].headers.Get("Authorization").starts_with(
      "SDK-HMAC-SHA256 Access=TAKm,"));
  EXPECT_EQ(routes_.To(kSecurityTokens)[0].headers.Get("X-Security-Token"), "TSTm");
  ASSERT_EQ(Call("ar"), "");
  EXPECT_EQ(Sent(kMetadata), 1u);
  EXPECT_EQ(Sent(kSecurityTokens), 1u);
}

TEST_F(CacheTest, AgencyTokensAreKeptPerScope) {
  SaveConfig({AkSkProfile("src"), Delegated("ag", "agency")});
  routes_.Add("POST", kTokens, {TokenReply("agtok")});
  ASSERT_EQ(Call("ag"), "");
  ASSERT_EQ(Call("ag"), "");
  EXPECT_EQ(Sent(kTokens), 1u);
  EXPECT_EQ(Cmd().AuthMode, "token");
  EXPECT_EQ(Cmd().GetToken()->str(), "agtok");
  EXPECT_EQ(File().find("agtok"), std::string::npos);

  ASSERT_EQ(Call("ag", "r2"), "");  // another region is another scope
  EXPECT_EQ(Sent(kTokens), 2u);
  EXPECT_EQ(nlohmann::json::parse(routes_.To(kTokens)[1].body)["auth"]["scope"]["project"]["name"], "r2");
}

TEST_F(CacheTest, ExchangedTokensAreKeptForTheirOriginalToken) {
  SaveConfig({TokenProfile("tk", "orig")});
  routes_.Add("POST", kTokens, {TokenReply("scoped")});
  ASSERT_EQ(Call("tk"), "");
  ASSERT_EQ(Call("tk"), "");
  EXPECT_EQ(Sent(kTokens), 1u);
  EXPECT_EQ(Cmd().GetToken()->str(), "scoped");
  // The user's own token stays as configured.
  EXPECT_EQ(conf_->Configuration->Profiles[0].GetToken()->str(), "orig");

  conf_->Configuration->Profiles[0].XAuthToken = "";
  ASSERT_TRUE(conf_->Configuration->Profiles[0].SetToken("t", "replaced"));
  ASSERT_TRUE(config::saveConfiguration(*conf_->Configuration));
  ASSERT_EQ(Call("tk"), "");
  EXPECT_EQ(Sent(kTokens), 2u);
  EXPECT_EQ(nlohmann::json::parse(routes_.To(kTokens)[1].body)["auth"]["identity"]["token"]["id"], "replaced");
}

TEST_F(CacheTest, ATokenWithoutExpiryIsUsedButNotKept) {
  SaveConfig({TokenProfile("tk", "orig")});
  routes_.Add("POST", kTokens, {Reply(201, "", {{"X-Subject-Token", "scoped"}})});
  const std::string before = File();
  ASSERT_EQ(Call("tk"), "");
  EXPECT_EQ(Cmd().GetToken()->str(), "scoped");
  EXPECT_EQ(File(), before);
  ASSERT_EQ(Call("tk"), "");
  EXPECT_EQ(Sent(kTokens), 2u);
}

TEST_F(CacheTest, FailuresKeepNothingAndTheNextCallWorks) {
  SaveConfig({AkSkProfile("src"), Delegated("ar", "AssumeRole")});
  const std::string before = File();
  struct Case {
    const char* name;
    sso::testing::Outcome answer;
    std::string err;
  } cases[] = {
      {"401", Reply(401, "denied"),
       "[OPENAPI_ERROR]" + common::GetMessageWithOneParam("AUTH_FAILED_ERROR", "denied")},
      {"500 without body", Reply(500, ""),
       "[OPENAPI_ERROR]" + common::GetMessageWithOneParam("AUTH_FAILED_ERROR", "API response status code is 500")},
      {"empty body", Reply(201, ""),
       "[OPENAPI_ERROR]" + common::GetMessageWithOneParam("AUTH_FAILED_ERROR",
                                                          common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR"))},
      {"no security token", Json(201, {{"credential", {{"access", "A"}, {"secret", "S"}}}}),
       "[OPENAPI_ERROR]" + common::GetMessage("GET_ASSUME_ROLE_AGENCY_CREDENTIAL_FAILED_ERROR")},
  };
  for (auto& c : cases) {
    Routes routes;
    routes.Add("POST", kSecurityTokens, {c.answer});
    EXPECT_EQ(Call("ar"), c.err) << c.name;
    EXPECT_EQ(File(), before) << c.name;
  }
  routes_.Add("POST", kSecurityTokens, {Json(201, Credential("", 3600))});
  EXPECT_EQ(Call("ar"), "");
}

TEST_F(CacheTest, OnlyProfilesReadFromTheFileHoldACache) {
  config::Conf none;
  EXPECT_FALSE(CacheOfConfiguredProfile(&none, "x"));
  config::Profile sso("s");
  sso.AuthMode = "SSO";
  SaveConfig({AkSkProfile("a"), sso});
  EXPECT_TRUE(CacheOfConfiguredProfile(conf_.get(), "a"));
  EXPECT_FALSE(CacheOfConfiguredProfile(conf_.get(), "s"));
  EXPECT_FALSE(CacheOfConfiguredProfile(conf_.get(), "missing"));
}

}  // namespace
}  // namespace orvex::cli
