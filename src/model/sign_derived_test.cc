#include "model/sign_derived.h"

#include <gtest/gtest.h>

#include "model/sign_aksk.h"

namespace orvex::model {
namespace {

std::chrono::system_clock::time_point fixedNow() { return std::chrono::system_clock::from_time_t(1704164645); }

class SignDerivedTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSignClock(&fixedNow); }
  void TearDown() override { SetSignClock(nullptr); }
  static HttpRequest request(std::string method, std::string url) {
    auto r = NewHttpRequest(std::move(method), url);
    EXPECT_TRUE(r);
    return *r;
  }
};

// Expected values computed independently (python hmac/hashlib, HKDF from
// RFC 5869) from the algorithm.
TEST_F(SignDerivedTest, SignsLikeTheReference) {
  auto req = request("GET", "https://iot.example.com/v1/devices?z=1&a=2");
  req.headers.Add("Content-Type", "application/json");
  req.headers.Add("X-Project-Id", "p1");
  ASSERT_TRUE(signDerivedAKSK(req, "AKTEST", "SKsecret", "tok", "telvo", "cn-north-4"));
  EXPECT_EQ(req.headers.Get("Authorization"),
            "V11-HMAC-SHA256 Credential=AKTEST/20240102/cn-north-4/telvo, "
            "SignedHeaders=x-project-id;x-sdk-date;x-security-token, "
            "Signature=390ff3f4343903e0c3dcb9950dc0f618d52c90a4a45c03458a1121458c3d5455");
  EXPECT_EQ(req.url.rawQuery, "z=1&a=2");  // signed and sent as given
  EXPECT_EQ(req.headers.Get("X-Security-Token"), "tok");
  auto key = getDerivationKey("AKTEST", "SKsecret", "20240102/cn-north-4/telvo");
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, "54e6a45a018f55f9c1fd000c14bdbdd8a1f81e9ec89f92c452f78c16e36ecdd8");
}

TEST_F(SignDerivedTest, ContentTypeAloneLeavesOnlyTheDateSigned) {
  auto req = request("POST", "https://iot.example.com/x");
  req.headers.Add("Content-Type", "application/json");
  ASSERT_TRUE(signDerivedAKSK(req, "AK", "SK", "", "telvo", "r1"));
  std::string auth = req.headers.Get("Authorization");
  EXPECT_NE(auth.find("SignedHeaders=x-sdk-date,"), std::string::npos) << auth;
  EXPECT_FALSE(req.headers.Has("X-Security-Token"));
}

TEST_F(SignDerivedTest, AnEarlierAuthorizationIsReplacedNotSigned) {
  auto req = request("GET", "https://iot.example.com/x");
  req.headers.Add("Authorization", "old");
  ASSERT_TRUE(signDerivedAKSK(req, "AK", "SK", "", "telvo", "r1"));
  auto values = req.headers.Values("Authorization");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NE(values[0].find("SignedHeaders=x-sdk-date,"), std::string::npos) << values[0];
}

TEST_F(SignDerivedTest, HostEntryTakesTheUrlsHost) {
  auto req = request("GET", "https://iot.example.com:444/x");
  req.headers.Add("Host", "spoofed");
  EXPECT_EQ(canonicalHeaders(req, {"Host"}), "host:iot.example.com:444\n");
  EXPECT_EQ(req.headers.Get("Host"), "iot.example.com:444");
}

TEST_F(SignDerivedTest, KeyDependsOnDayAndRegion) {
  auto a = getDerivationKey("AK", "SK", "20240102/r1/telvo");
  auto b = getDerivationKey("AK", "SK", "20240103/r1/telvo");
  auto c = getDerivationKey("AK", "SK", "20240102/r2/telvo");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->size(), 64u);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, *c);
}

TEST_F(SignDerivedTest, KeepsAParseableDate) {
  auto req = request("GET", "https://iot.example.com/x");
  req.headers.Add("X-Sdk-Date", "20230505T101010Z");
  ASSERT_TRUE(signDerivedAKSK(req, "AK", "SK", "", "telvo", "r1"));
  EXPECT_NE(req.headers.Get("Authorization").find("Credential=AK/20230505/r1/telvo"), std::string::npos);
  auto bad = request("GET", "https://iot.example.com/x");
  bad.headers.Add("X-Sdk-Date", "yesterday");
  ASSERT_TRUE(signDerivedAKSK(bad, "AK", "SK", "", "telvo", "r1"));
  EXPECT_EQ(bad.headers.Values("X-Sdk-Date"), (std::vector<std::string>{"20240102T030405Z"}));
}

TEST_F(SignDerivedTest, EmptyKeysAreRefused) {
  for (auto [ak, sk] : {std::pair{"", "SK"}, std::pair{"AK", ""}}) {
    auto req = request("GET", "https://iot.example.com/x");
    auto r = signDerivedAKSK(req, ak, sk, "", "telvo", "r1");
    ASSERT_FALSE(r) << ak << "/" << sk;
    EXPECT_EQ(r.error().GetErrorMessage(),
              "[USE_ERROR]The current profile uses AKSK authentication mode. Parameters "
              "cli-access-key,cli-secret-key cannot be empty.")
        << ak << "/" << sk;
    EXPECT_FALSE(req.headers.Has("Authorization"));
  }
}

}  // namespace
}  // namespace orvex::model
