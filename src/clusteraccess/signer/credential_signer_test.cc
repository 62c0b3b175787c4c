#include "clusteraccess/signer/credential_signer.h"

#include <gtest/gtest.h>

namespace orvex::clusteraccess::signer {
namespace {

std::chrono::system_clock::time_point FixedNow() { return std::chrono::sys_days{std::chrono::year{2026} / 12 / 21}; }

class CredentialSignerTest : public ::testing::Test {
 protected:
  void SetUp() override { model::SetSignClock(&FixedNow); }
  void TearDown() override { model::SetSignClock(nullptr); }
};

TEST_F(CredentialSignerTest, HeadersBySignerKind) {
  struct Case {
    std::string project, token;
    std::string name, signedHeaders;
    bool hasProject;
  } cases[] = {
      {"p1", "", "permanentCredentialSigner", "x-project-id;x-sdk-date", true},
      {"", "", "permanentCredentialSigner", "x-project-id;x-sdk-date", true},
      {"p1", "tok", "sts5CredentialSigner", "x-project-id;x-sdk-date;x-security-token", true},
      {"", "tok", "sts5CredentialSigner", "x-sdk-date;x-security-token", false},
  };
  for (const Case& c : cases) {
    auto s = NewCredentialSigner("AK1", "SK1", c.project, c.token);
    EXPECT_EQ(s->Name(), c.name);
    auto req = model::NewHttpRequest("GET", "https://sts.r1.example.test/v5/caller-identity");
    ASSERT_TRUE(req);
    ASSERT_TRUE(s->Auth(*req));
    EXPECT_EQ(req->headers.Has("X-Project-Id"), c.hasProject) << c.name << c.project;
    EXPECT_EQ(req->headers.Get("X-Project-Id"), c.project);
    EXPECT_EQ(req->headers.Get("X-Security-Token"), c.token);
    EXPECT_EQ(req->headers.Get("X-Sdk-Date"), "20261221T000000Z");
    const std::string auth = req->headers.Get("Authorization");
    EXPECT_TRUE(auth.starts_with("SDK-HMAC-SHA256 Access=AK1, SignedHeaders=" + c.signedHeaders + ", Signature="))
        << auth;
  }
}

TEST_F(CredentialSignerTest, QueryIsSentAsSigned) {
  auto s = NewCredentialSigner("AK1", "SK1", "p1", "");
  auto req = model::NewHttpRequest("GET", "https://h.example.test/x?b=2&a=1&a=0&c=x%20y");
  ASSERT_TRUE(req);
  ASSERT_TRUE(s->Auth(*req));
  EXPECT_EQ(req->url.rawQuery, "a=0&a=1&b=2&c=x%20y");
}

}  // namespace
}  // namespace orvex::clusteraccess::signer
