#include "vltclient/signed_url.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "vltclient/client.h"
#include "vltclient/fake_sender.h"
#include "vltclient/log.h"

namespace orvex::vltclient {
namespace {

std::unique_ptr<VltClient> client(const std::string& sig, const std::string& endpoint,
                                  std::vector<ConfigOption> more = {}, const std::string& ak = "AK") {
  more.push_back(WithSignature(sig));
  return std::move(*VltClient::NewWithSender(ak, "SK", endpoint, more, std::make_shared<FakeSender>()));
}

const std::string kDate = "Tue, 27 Mar 2007 19:36:42 GMT";  // 1175024202

TEST(CreateSignedUrl, V4Forms) {
  struct Case {
    std::string endpoint;
    int64_t expires;
    std::string host, expiresParam;
  } cases[] = {{"https://vlt.example", 0, "b.vlt.example", "X-Amz-Expires=300"},
               {"https://vlt.example:8443", 600, "b.vlt.example:8443", "X-Amz-Expires=600"},
               {"http://vlt.example", -5, "b.vlt.example", "X-Amz-Expires=300"}};
  for (const auto& c : cases) {
    auto cl = client("v4", c.endpoint);
    CreateSignedUrlInput in;
    in.Method = "GET";
    in.Bucket = "b";
    in.Key = "a b";
    in.SubResource = "acl";
    in.Expires = c.expires;
    auto out = cl->CreateSignedUrl(&in);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->ActualSignedRequestHeaders.at("Host")[0], c.host) << c.endpoint;
    EXPECT_FALSE(out->ActualSignedRequestHeaders.contains("Date"));
    const std::string& url = out->SignedUrl;
    EXPECT_NE(url.find("/a%20b?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=AK%2F"), std::string::npos) << url;
    EXPECT_NE(url.find(c.expiresParam), std::string::npos) << url;
    EXPECT_NE(url.find("&acl=&"), std::string::npos) << url;
    EXPECT_EQ(url.rfind("&X-Amz-Signature="), url.size() - 64 - 17) << url;
    EXPECT_GT(in.Expires, 0);
  }
}

TEST(CreateSignedUrl, V2AndNativeForms) {
  struct Case {
    std::string sig, policy, want;
  } cases[] = {
      {"v2", "", "https://b.vlt.example:443/k?acl&AWSAccessKeyId=AK&Expires=1175024802&Signature="},
      {"VLT", "", "https://b.vlt.example:443/k?acl&AccessKeyId=AK&Expires=1175024802&Signature="},
      {"v2", "{}", "https://b.vlt.example:443?acl&AWSAccessKeyId=AK&Policy=e30%3D&Signature="},
  };
  for (const auto& c : cases) {
    auto cl = client(c.sig, "https://vlt.example");
    CreateSignedUrlInput in;
    in.Method = "GET";
    in.Bucket = "b";
    in.Key = "k";
    in.SubResource = "acl";
    in.Policy = c.policy;
    in.Expires = 600;
    in.Headers = {{"Date", kDate}};
    auto out = cl->CreateSignedUrl(&in);
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->SignedUrl.starts_with(c.want)) << out->SignedUrl;
    EXPECT_FALSE(out->ActualSignedRequestHeaders.contains("Date"));
  }
}

TEST(CreateSignedUrl, TokenInQueryAndMaskedInLog) {
  testing_support::TempDir dir;
  ASSERT_TRUE(InitLogWithCacheCnt(dir / "sdk", 0, 0, LEVEL_DEBUG, false, 1).has_value());
  auto cl = client("v2", "https://vlt.example", {WithSecurityToken("TOKENVALUE")});
  CreateSignedUrlInput in;
  in.Method = "GET";
  in.Bucket = "b";
  in.Key = "k";
  auto out = cl->CreateSignedUrl(&in);
  CloseLog();
  ASSERT_TRUE(out.has_value());
  EXPECT_NE(out->SignedUrl.find("x-amz-security-token=TOKENVALUE"), std::string::npos);
  std::string log = testing_support::ReadFile(dir / "sdk.log");
  EXPECT_NE(log.find("x-amz-security-token=******"), std::string::npos) << log;
  EXPECT_EQ(log.find("TOKENVALUE"), std::string::npos);
}

TEST(CreateSignedUrl, FailuresAndUnsigned) {
  auto cl = client("v2", "https://vlt.example");
  EXPECT_EQ(cl->CreateSignedUrl(nullptr).error().Message(), "CreateSignedUrlInput is nil");
  CreateSignedUrlInput bad;
  bad.Method = "GET";
  bad.Bucket = "b";
  bad.Headers = {{"Date", "yesterday"}};
  EXPECT_FALSE(cl->CreateSignedUrl(&bad).has_value());
  auto anonymous = client("v4", "https://vlt.example", {}, "");
  CreateSignedUrlInput in;
  in.Method = "GET";
  in.Bucket = "b";
  in.Key = "k";
  auto out = anonymous->CreateSignedUrl(&in);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->SignedUrl, "https://b.vlt.example:443/k");
  EXPECT_TRUE(out->ActualSignedRequestHeaders.contains("Host"));
  EXPECT_TRUE(out->ActualSignedRequestHeaders.contains("Date"));
}

}  // namespace
}  // namespace orvex::vltclient
