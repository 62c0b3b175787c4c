#include "clusteraccess/rest/auto_token.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>

#include "common/test_support.h"
#include "model/fake_http_client.h"
#include "util/base64.h"
#include "util/log.h"

namespace orvex::clusteraccess::rest {
namespace {

using model::FakeHttpClient;

TEST(AutoTokenTest, PlainSendWithoutHooks) {
  auto script = std::make_shared<FakeHttpClient::Script>();
  FakeHttpClient client(script, {});
  script->outcomes.push_back(FakeHttpClient::Response(401));
  auto req = model::NewHttpRequest("GET", "https://h.example.test/x");
  req->headers.Set("X-Auth-Token", "tok");
  setenv("SM_PKITOKEN_STATUS", "SMOnly", 1);
  auto resp = DoRequestWithAutoToken(client, *req);
  unsetenv("SM_PKITOKEN_STATUS");
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->statusCode, 401);
  EXPECT_EQ(script->requests.size(), 1u) << "no hooks: no second try";
}

TEST(AutoTokenTest, EnableFollowsTheVariable) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{nullptr, false}, {"SMOnly", true}, {"SMCompatible", true}, {"smonly", false}, {"", false}};
  for (const Case& c : cases) {
    if (c.value) {
      setenv("SM_PKITOKEN_STATUS", c.value, 1);
    } else {
      unsetenv("SM_PKITOKEN_STATUS");
    }
    EXPECT_EQ(IsSMPkiTokenEnable(), c.on) << (c.value ? c.value : "(unset)");
  }
  unsetenv("SM_PKITOKEN_STATUS");
}

TEST(AutoTokenTest, TokenThatIsNotPkcs7Fails) {
  EXPECT_EQ(IsSMPkiToken("***").error().Error(), "decode base64: illegal base64 data");
  EXPECT_TRUE(IsSMPkiToken("aGVsbG8=").error().Error().starts_with("pkcs7.Parse: "));
}

// A token as the identity service issues them: base64 of a PKCS#7
// signed-data structure with one SHA-256 signer, "/" written as "-".
std::string GeneralCipherToken() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("iam"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  BIO* data = BIO_new_mem_buf("claims", -1);
  PKCS7* p7 = PKCS7_sign(cert, key, nullptr, data, PKCS7_BINARY);
  unsigned char* der = nullptr;
  const int size = i2d_PKCS7(p7, &der);
  std::string token = util::Base64Encode(std::string_view(reinterpret_cast<char*>(der), static_cast<size_t>(size)));
  OPENSSL_free(der);
  PKCS7_free(p7);
  BIO_free(data);
  X509_free(cert);
  EVP_PKEY_free(key);
  std::replace(token.begin(), token.end(), '/', '-');
  return token;
}

// The re-sign step with both hooks installed, logging into a fresh folder.
class ResignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Hooks();
    setenv("SM_PKITOKEN_STATUS", "SMOnly", 1);
    settings_.Path = dir_ / "log";
    settings_.LogLevel = util::kInfoLevel;
    util::NewCliLogger(&settings_);
  }
  void TearDown() override {
    util::ResetCliLogger();
    unsetenv("SM_PKITOKEN_STATUS");
    Hooks() = saved_;
  }
  std::string logText() const { return testing_support::ReadFile(settings_.Path + "/orvex.log"); }

  testing_support::TempDir dir_;
  util::CliLogger settings_;
  TokenHooks saved_;
  std::shared_ptr<FakeHttpClient::Script> script_ = std::make_shared<FakeHttpClient::Script>();
  FakeHttpClient client_{script_, {}};
};

TEST_F(ResignTest, A401IsLoggedAndTriedOnceWithTheOtherCipherType) {
  const std::string token = GeneralCipherToken();
  ASSERT_EQ(IsSMPkiToken(token), false);
  Hooks().targetServiceSMConfig = [](const std::string&) -> common::Result<bool> { return false; };
  Hooks().resignToken = [](const std::string&, std::string_view type) -> common::Result<std::string> {
    return "resigned-" + std::string(type);
  };
  script_->outcomes.push_back(FakeHttpClient::Response(401));
  auto req = model::NewHttpRequest("GET", "https://user:pw-secret@h.example.test/x?a=1");
  req->headers.Set("X-Auth-Token", token);
  auto resp = DoRequestWithAutoToken(client_, *req);
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->statusCode, 200);
  ASSERT_EQ(script_->requests.size(), 2u);
  EXPECT_EQ(script_->requests[0].headers.Get("X-Auth-Token"), token);
  EXPECT_EQ(script_->requests[1].headers.Get("X-Auth-Token"), "resigned-SM");
  const std::string log = logText();
  EXPECT_NE(log.find(" WARNING [][] - GET https://h.example.test/x?a=1 401 response, current cipher type is "
                     "generalCipher, try with another cipher type\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(token), std::string::npos) << "no token in the log";
  EXPECT_EQ(log.find("pw-secret"), std::string::npos) << "no user part of the address in the log";
}

TEST_F(ResignTest, AResignFailureIsLoggedWithoutTheToken) {
  const std::string token = GeneralCipherToken();
  Hooks().targetServices = {{"h.example.test", "cce"}};
  Hooks().targetServiceSMConfig = [](const std::string&) -> common::Result<bool> { return true; };
  Hooks().resignToken = [](const std::string& t, std::string_view) -> common::Result<std::string> {
    return common::Fail(common::CliErrorType{"cannot resign " + t});
  };
  script_->outcomes.push_back(FakeHttpClient::Response(401));
  auto req = model::NewHttpRequest("GET", "https://h.example.test/x");
  req->headers.Set("X-Auth-Token", token);
  auto resp = DoRequestWithAutoToken(client_, *req);
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->statusCode, 401) << "a failed re-sign makes the answer final";
  ASSERT_EQ(script_->requests.size(), 1u);
  EXPECT_EQ(script_->requests[0].headers.Get("X-Auth-Token"), token);
  const std::string log = logText();
  EXPECT_NE(log.find(" ERROR [][] - resign error: cannot resign ***\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("401 response"), std::string::npos) << log;
  EXPECT_EQ(log.find(token), std::string::npos);
}

TEST(AutoTokenTest, CachesHaveCleaners) {
  TokenCaches c = Caches();
  EXPECT_TRUE(c.first.HasCleaner());
  EXPECT_TRUE(c.shortLived.HasCleaner());
  c.shortLived.SetDefault("k", 1);
  EXPECT_GT(*c.shortLived.GetExpiration("k"), 0);
}

}  // namespace
}  // namespace orvex::clusteraccess::rest
