#include "cli/qvm_agency.h"

#include <gtest/gtest.h>

#include "cli/credentials_test_support.h"

namespace orvex::cli {
namespace {

using namespace testing;

constexpr const char* kKey = "/openstack/latest/securitykey";
constexpr const char* kToken = "/meta-data/latest/api/token";

class MetadataTest : public CredTest {
 protected:
  void SetUp() override {
    CredTest::SetUp();
    ASSERT_TRUE(p_.SetKeyAndNonceByDea(util::Dea::Intl, "true"));
  }
  config::Profile p_;
};

TEST_F(MetadataTest, CredentialsFromTheFirstAnswer) {
  routes_.Add("GET", kKey, {Json(200, {{"credential", {{"access", "A"}, {"secret", "S"}, {"securitytoken", "T"}}}})});
  ASSERT_TRUE(getQvmAgTempAKSK(p_));
  EXPECT_EQ(p_.AuthMode, "AKSK");
  auto plain = p_.GetAKSKSecToken();
  EXPECT_EQ(plain->Ak.str() + plain->Sk.str() + plain->SecurityToken.str(), "AST");
  ASSERT_EQ(routes_.requests.size(), 1u);
  EXPECT_EQ(routes_.requests[0].url.String(), "http://169.254.169.254/openstack/latest/securitykey");
  EXPECT_NE(p_.AccessKeyId, "A");  // held encrypted
}

TEST_F(MetadataTest, A401AsksForOneMetadataToken) {
  routes_.Add("GET", kKey,
              {Reply(401, "need token"), Json(200, {{"credential", {{"access", "A"}, {"secret", "S"},
                                                                    {"securitytoken", "T"}}}})});
  routes_.Add("PUT", kToken, {Reply(200, "mdtoken")});
  ASSERT_TRUE(getQvmAgTempAKSK(p_));
  ASSERT_EQ(routes_.requests.size(), 3u);
  EXPECT_EQ(routes_.requests[1].method, "PUT");
  EXPECT_EQ(routes_.requests[1].body, "");
  EXPECT_FALSE(routes_.requests[0].headers.Has("X-Metadata-Token"));
  EXPECT_EQ(routes_.requests[2].headers.Get("X-Metadata-Token"), "mdtoken");
}

TEST_F(MetadataTest, UnusableAnswers) {
  const auto response = [](std::string cause) {
    return common::GetMessageWithOneParam("GET_QVM_AGENCY_CREDENTIAL_RESPONSE_ERROR", cause);
  };
  const std::string failed = common::GetMessage("GET_QVM_AGENCY_CREDENTIAL_FAILED_ERROR");
  struct Case {
    const char* name;
    std::vector<sso::testing::Outcome> answers;
    std::string err;
    size_t puts;
  } cases[] = {
      {"server error", {Reply(500, "down")}, response("API response body: down"), 0},
      {"not JSON", {Reply(200, "<html>")}, "", 0},
      {"no credential", {Json(200, {{"x", 1}})}, failed, 0},
      {"credential not an object", {Json(200, {{"credential", "x"}})}, failed, 0},
      {"numeric security token",
       {Json(200, {{"credential", {{"access", "A"}, {"secret", "S"}, {"securitytoken", 5}}}})}, failed, 0},
      {"no answer", {sso::testing::Refused()}, response("connection refused"), 0},
      {"token request fails too", {Reply(401, "")}, response("API response body: nope"), 1},
  };
  for (auto& c : cases) {
    Routes routes;
    routes.Add("GET", kKey, c.answers);
    routes.Add("PUT", kToken, {Reply(403, "nope")});
    config::Profile p;
    p.AuthMode = "qvmAgency";
    ASSERT_TRUE(p.SetKeyAndNonceByDea(util::Dea::Intl, "true"));
    auto r = getQvmAgTempAKSK(p);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().errTag, common::ErrTag::OpenApi) << c.name;
    if (!c.err.empty()) {
      EXPECT_EQ(r.error().errMessage, c.err) << c.name;
    }
    EXPECT_EQ(routes.To(kToken, "PUT").size(), c.puts) << c.name;
    EXPECT_EQ(p.AuthMode, "qvmAgency") << c.name;
  }
}

TEST_F(MetadataTest, EmptyTextsPassAndStoreNothing) {
  routes_.Add("GET", kKey, {Json(200, {{"credential", {{"access", ""}, {"secret", ""}, {"securitytoken", ""}}}})});
  ASSERT_TRUE(getQvmAgTempAKSK(p_));
  EXPECT_EQ(p_.AccessKeyId, "");
  EXPECT_EQ(p_.SecurityToken, "");
}

}  // namespace
}  // namespace orvex::cli
