#include "model/cred_attach.h"

#include <gtest/gtest.h>

#include "model/sign_aksk.h"

namespace orvex::model {
namespace {

std::chrono::system_clock::time_point fixedNow() { return std::chrono::system_clock::from_time_t(1704164645); }

// A profile whose credentials are stored in plain text (no key store needed).
config::Profile profileWith(std::string_view ak, std::string_view sk, std::string_view token = {}) {
  config::Profile p("test");
  EXPECT_TRUE(p.SetKeyAndNonceByDea(util::Dea::Intl, "false"));
  if (!ak.empty() || !sk.empty()) {
    EXPECT_TRUE(p.SetAkAndSk("cli-access-key", "cli-secret-key", ak, sk));
  }
  if (!token.empty()) {
    EXPECT_TRUE(p.SetSecToken("cli-security-token", token));
  }
  p.Region = "cn-north-4";
  return p;
}

class CredAttachTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSignClock(&fixedNow); }
  void TearDown() override { SetSignClock(nullptr); }
  static HttpRequest request() {
    auto r = NewHttpRequest("GET", "https://svc.example.com/v1/x");
    EXPECT_TRUE(r);
    return *r;
  }
};

TEST_F(CredAttachTest, ModesChooseTheScheme) {
  auto p = profileWith("AK1", "SK1");
  struct Case {
    const char* mode;
    const char* prefix;
  } cases[] = {
      {"AKSK", "SDK-HMAC-SHA256 Access=AK1, "},
      {"sso", "SDK-HMAC-SHA256 Access=AK1, "},  // modes compare exactly
      {"agency", "SDK-HMAC-SHA256 Access=AK1, "},
      {"DerivedAkSk", "V11-HMAC-SHA256 Credential=AK1/20240102/cn-north-4/telvo, "},
  };
  for (const auto& c : cases) {
    auto req = request();
    ASSERT_TRUE(GetCred(req, p, c.mode)) << c.mode;
    EXPECT_TRUE(req.headers.Get("Authorization").starts_with(c.prefix))
        << c.mode << ": " << req.headers.Get("Authorization");
  }
}

TEST_F(CredAttachTest, SecurityTokenTravelsSigned) {
  auto p = profileWith("AK1", "SK1", "TOKEN1");
  for (const char* mode : {"AKSK", "DerivedAkSk"}) {
    auto req = request();
    ASSERT_TRUE(GetCred(req, p, mode)) << mode;
    EXPECT_EQ(req.headers.Get("X-Security-Token"), "TOKEN1") << mode;
    EXPECT_NE(req.headers.Get("Authorization").find("x-security-token"), std::string::npos) << mode;
  }
}

TEST_F(CredAttachTest, SingleSignOnUsesCachedTemporaryCredentials) {
  auto p = profileWith("", "");
  p.SsoAuth = config::SsoAuth{};
  ASSERT_TRUE(p.SetStsToken("STSAK", "STSSK", "4102444800", "STSTOKEN"));
  auto plain = request();
  ASSERT_TRUE(GetCred(plain, p, "SSO"));
  EXPECT_TRUE(plain.headers.Get("Authorization").starts_with("SDK-HMAC-SHA256 Access=STSAK, "));
  EXPECT_EQ(plain.headers.Get("X-Security-Token"), "STSTOKEN");

  p.AuthType = "derivedSign";
  auto derived = request();
  ASSERT_TRUE(GetCred(derived, p, "SSO"));
  EXPECT_TRUE(derived.headers.Get("Authorization").starts_with("V11-HMAC-SHA256 "))
      << derived.headers.Get("Authorization");
}

TEST_F(CredAttachTest, TypedSignatureHeadersTravelAsGiven) {
  auto p = profileWith("AK1", "SK1");
  auto withAuth = request();
  withAuth.headers.Add("authorization", "Bearer mine");
  ASSERT_TRUE(GetCred(withAuth, p, "AKSK"));
  EXPECT_EQ(withAuth.headers.Values("Authorization"), (std::vector<std::string>{"Bearer mine"}));
  EXPECT_FALSE(withAuth.headers.Has("X-Sdk-Date"));

  auto withDate = request();
  withDate.headers.Add("X-Sdk-Date", "20230101T000000Z");
  ASSERT_TRUE(GetCred(withDate, p, "AKSK"));
  EXPECT_FALSE(withDate.headers.Has("Authorization"));
  EXPECT_EQ(withDate.headers.Values("X-Sdk-Date"), (std::vector<std::string>{"20230101T000000Z"}));
}

TEST_F(CredAttachTest, TokenMode) {
  config::Profile p("t");
  ASSERT_TRUE(p.SetKeyAndNonceByDea(util::Dea::Intl, "false"));
  auto empty = request();
  auto err = GetCred(empty, p, "token");
  ASSERT_FALSE(err);
  EXPECT_EQ(err.error().GetErrorMessage(),
            "[USE_ERROR]The current profile uses token authentication mode. Parameters cli-x-auth-token cannot be "
            "empty.");
  ASSERT_TRUE(p.SetToken("cli-x-auth-token", "MIItoken"));
  auto req = request();
  ASSERT_TRUE(GetCred(req, p, "token"));
  EXPECT_EQ(req.headers.Get("X-Auth-Token"), "MIItoken");
  EXPECT_FALSE(req.headers.Has("Authorization"));
}

TEST_F(CredAttachTest, MissingKeysAreUseErrors) {
  auto p = profileWith("", "");
  for (const char* mode : {"AKSK", "DerivedAkSk"}) {
    auto req = request();
    auto r = GetCred(req, p, mode);
    ASSERT_FALSE(r) << mode;
    EXPECT_EQ(r.error().GetErrorMessage(),
              "[USE_ERROR]The current profile uses AKSK authentication mode. Parameters "
              "cli-access-key,cli-secret-key cannot be empty.")
        << mode;
    EXPECT_FALSE(req.headers.Has("Authorization")) << mode;
  }
}

}  // namespace
}  // namespace orvex::model
