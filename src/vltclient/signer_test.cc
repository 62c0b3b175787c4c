#include "vltclient/signer.h"

#include <algorithm>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "util/hex.h"
#include "vltclient/digest.h"
#include "vltclient/log.h"

namespace orvex::vltclient {
namespace {

Config conf(const std::string& signature, const std::string& endpoint = "vlt.example") {
  Config c;
  c.endpoint = endpoint;
  c.signature = signature;
  c.maxRetryCount = c.maxRedirectCount = -1;
  EXPECT_TRUE(InitConfigWithDefault(c).has_value());
  return c;
}

const SecurityHolder kKeys{"AK", "secretkey", ""};
const std::string kDate = "Tue, 27 Mar 2007 19:36:42 GMT";

TEST(V2StringToSign, CanonicalStrings) {
  struct Case {
    const char* name;
    bool native;
    HeaderMap headers;
    std::string resource, want;
  } cases[] = {
      {"acl of an object", false, {{"Date", {kDate}}}, "/b/k?acl", "GET\n\n\n" + kDate + "\n/b/k?acl"},
      {"metadata trimmed and joined", false,
       {{"Date", {kDate}}, {"Content-Type", {"text/plain"}}, {"X-AMZ-Meta-A", {" one ", "two"}}, {"x-amz-acl", {" r "}}},
       "/b/k", "GET\n\ntext/plain\n" + kDate + "\nx-amz-acl: r \nx-amz-meta-a:one,two\n/b/k"},
      {"prefixed date empties the date line", false, {{"Date", {kDate}}, {"x-amz-date", {kDate}}}, "/b/",
       "GET\n\n\n\nx-amz-date:" + kDate + "\n/b/"},
      {"native ignores x-amz-", true, {{"Date", {kDate}}, {"x-amz-acl", {"r"}}, {"x-vlt-acl", {"p"}}}, "/b/",
       "GET\n\n\n" + kDate + "\nx-vlt-acl:p\n/b/"},
      {"V2 ignores x-vlt-", false, {{"Date", {kDate}}, {"x-vlt-acl", {"p"}}}, "/b/", "GET\n\n\n" + kDate + "\n/b/"},
  };
  for (auto& c : cases) EXPECT_EQ(getV2StringToSign("GET", c.resource, c.headers, c.native), c.want) << c.name;
  // Checked with python's hmac: base64(HMAC-SHA1("secretkey", string to sign)).
  EXPECT_EQ(v2Signature("secretkey", "GET\n\n\n" + kDate + "\n/b/k?acl"), "KoH1fzq7qSSpNO8tI6tQjSD+etM=");
}

// The published GET example: its string to sign, secret and signature.
const std::string kExampleSecret = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
const std::string kExampleSignature = "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41";

std::string exampleStringToSign() {
  HeaderMap headers = {{"Host", {"examplebucket.s3.amazonaws.com"}},
                       {"Range", {"bytes=0-9"}},
                       {"x-amz-content-sha256", {HexSha256("")}},
                       {"x-amz-date", {"20130524T000000Z"}}};
  SignedHeaders sh = getSignedHeaders(headers);
  std::string canonical = getV4CanonicalRequest("GET", "/test.txt", "", sh, HexSha256(""));
  auto [credential, scope] = getCredential("AKIAIOSFODNN7EXAMPLE", "us-east-1", "20130524");
  EXPECT_EQ(credential, "AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request");
  return getV4StringToSign(canonical, scope, "20130524T000000Z");
}

TEST(V4Signature, PublishedGetObjectExample) {
  EXPECT_EQ(getSignature(exampleStringToSign(), kExampleSecret, "us-east-1", "20130524"), kExampleSignature);
}

// One thread signs under other secrets, regions and days in turn: each
// signature is its own key's, never the one derived for the request before.
TEST(V4Signature, EachSignatureUsesItsOwnSecretRegionAndDay) {
  const std::string sts = exampleStringToSign();
  struct Case {
    std::string secret, region, day;
  } cases[] = {{"another secret", "us-east-1", "20130524"},
               {kExampleSecret, "eu-west-1", "20130524"},
               {kExampleSecret, "us-east-1", "20130525"}};
  for (const auto& c : cases) {
    std::string key = HmacSha256("AWS4" + c.secret, c.day);
    for (const char* part : {c.region.c_str(), "s3", "aws4_request"}) key = HmacSha256(key, part);
    const std::string want = util::HexEncode(HmacSha256(key, sts));
    EXPECT_EQ(getSignature(sts, c.secret, c.region, c.day), want) << c.secret << " " << c.region << " " << c.day;
    EXPECT_EQ(getSignature(sts, kExampleSecret, "us-east-1", "20130524"), kExampleSignature);
    EXPECT_NE(want, kExampleSignature);
  }
}

TEST(V4Signature, HeadersWithSeveralValuesGiveSeveralLines) {
  HeaderMap headers = {{"X-Amz-Meta-A", {"1", "2"}}, {"   ", {"gone"}}};
  SignedHeaders sh = getSignedHeaders(headers);
  EXPECT_EQ(headers.count("   "), 0u);
  EXPECT_EQ(getV4CanonicalRequest("PUT", "/k", "", sh, "UNSIGNED-PAYLOAD"),
            "PUT\n/k\n\nx-amz-meta-a:1\nx-amz-meta-a:2\n\nx-amz-meta-a\nUNSIGNED-PAYLOAD");
}

// The header map sorts capitals first; the signature wants lower-case order,
// with one line a value and one name for all the spellings of a name.
TEST(V4Signature, HeadersAreSignedInLowerCaseOrder) {
  HeaderMap headers = {{"X-Amz-Meta-A", {"1", "2"}}, {"x-amz-meta-a", {"3"}}, {"Content-Type", {"t"}},
                       {"b-lower", {"b"}}, {"Empty", {}}};
  SignedHeaders sh = getSignedHeaders(headers);
  EXPECT_EQ(sh.joined(), "b-lower;content-type;empty;x-amz-meta-a");
  EXPECT_EQ(getV4CanonicalRequest("GET", "/k", "a=1", sh, "UNSIGNED-PAYLOAD"),
            "GET\n/k\na=1\nb-lower:b\ncontent-type:t\nx-amz-meta-a:1\nx-amz-meta-a:2\nx-amz-meta-a:3\n\n"
            "b-lower;content-type;empty;x-amz-meta-a\nUNSIGNED-PAYLOAD");
}

// Few headers and many are sorted differently: the order is the same, each
// name once, and its spellings' values in the map's order.
TEST(V4Signature, FewAndManyHeadersSortAlike) {
  for (size_t n : {3u, 40u}) {
    HeaderMap headers;
    for (size_t i = 0; i < n; ++i) {
      headers["X-Amz-Meta-K" + std::to_string(i)] = {"capital"};
      headers["x-amz-meta-k" + std::to_string(i)] = {"lower"};
    }
    SignedHeaders sh = getSignedHeaders(headers);
    ASSERT_EQ(sh.names.size(), n);
    EXPECT_TRUE(std::is_sorted(sh.names.begin(), sh.names.end())) << n;
    ASSERT_EQ(sh.values.size(), 2 * n);
    for (size_t i = 0; i < sh.values.size(); ++i) {
      EXPECT_EQ(sh.values[i].first, i / 2) << n;
      EXPECT_EQ(sh.values[i].second, i % 2 == 0 ? "capital" : "lower") << n << " " << i;
    }
  }
}

TEST(DoAuth, V4SignsHostPortAndPayload) {
  Config c = conf("v4");
  HeaderMap headers = {{"x-amz-date", {"20130524T000000Z"}}};
  auto url = DoAuth(c, kKeys, "GET", "b", "k", {{"prefix", "a b"}}, headers, "");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(*url, "https://b.vlt.example:443/k?prefix=a%20b");
  EXPECT_EQ(headers["Host"][0], "b.vlt.example:443");
  EXPECT_EQ(headers["x-amz-content-sha256"][0], "UNSIGNED-PAYLOAD");
  const std::string& auth = headers["Authorization"][0];
  EXPECT_TRUE(auth.starts_with("AWS4-HMAC-SHA256 Credential=AK/20130524/region/s3/aws4_request,SignedHeaders="
                               "date;host;x-amz-content-sha256;x-amz-date,Signature="))
      << auth;
}

// The thread keeps the map nodes of the headers signing sets for its next
// request: what a kept node held before never reaches the next request.
TEST(DoAuth, KeptHeaderNodesCarryNothingOver) {
  Config c = conf("v4");
  auto sign = [&](const std::string& key, const std::string& date) {
    HeaderMap headers = {{"x-amz-date", {date}}, {"x-amz-meta-a", {"1"}}};
    EXPECT_TRUE(DoAuth(c, kKeys, "GET", "b", key, {}, headers, "").has_value());
    return headers;
  };
  HeaderMap fresh;  // signed on a thread with no kept nodes
  std::thread([&] { fresh = sign("k", "20130524T000000Z"); }).join();
  struct Case {
    const char* name;
    std::function<void(HeaderMap&)> keep;  // what the request before gives back
  } cases[] = {
      {"every signing node, each name taken again", [](HeaderMap& h) { KeepSigningHeaderNodes(h); }},
      {"one node, renamed for each header",
       [](HeaderMap& h) { KeepSpareHeaderNode(h.extract("Authorization")); }},
      {"a node with several values",
       [](HeaderMap& h) {
         h["Date"] = {"one", "two", "three"};
         KeepSpareHeaderNode(h.extract("Date"));
       }},
      {"nothing", [](HeaderMap&) {}},
  };
  for (const auto& k : cases) {
    std::thread([&] {
      HeaderMap before = sign("other/key", "20240101T101010Z");
      k.keep(before);
      EXPECT_EQ(sign("k", "20130524T000000Z"), fresh) << k.name;
    }).join();
  }
}

TEST(DoAuth, V4KeepsTheCallersPayloadDigest) {
  Config c = conf("v4");
  HeaderMap good = {{"x-amz-content-sha256", {HexSha256("body")}}};
  ASSERT_TRUE(DoAuth(c, kKeys, "PUT", "b", "k", {}, good, "").has_value());
  EXPECT_EQ(good["x-amz-content-sha256"][0], HexSha256("body"));
  HeaderMap bad = {{"x-amz-content-sha256", {"ABC"}}};
  auto r = DoAuth(c, kKeys, "PUT", "b", "k", {}, bad, "");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(), "x-amz-content-sha256 must be the lower-case hex SHA-256 of the body");
}

TEST(DoAuth, V2AndNativeLabels) {
  for (auto [sig, label, token] : {std::tuple{"v2", "AWS AK:", "x-amz-security-token"},
                                   std::tuple{"VLT", "VLT AK:", "x-vlt-security-token"}}) {
    Config c = conf(sig);
    HeaderMap headers = {{"Date", {kDate}}, {"x-amz-meta-n", {"\xE4\xB8\xAD\xC3\xA9"}}};
    SecurityHolder keys{"AK", "secretkey", "TOKEN"};
    ASSERT_TRUE(DoAuth(c, keys, "GET", "b", "k", {{"acl", ""}}, headers, "").has_value());
    EXPECT_TRUE(headers["Authorization"][0].starts_with(label)) << sig;
    EXPECT_EQ(headers[token][0], "TOKEN") << sig;
    EXPECT_EQ(headers["x-amz-meta-n"][0], "%E4%B8%AD\xC3\xA9") << sig;
  }
}

TEST(DoAuth, UnsignedWithoutBothKeys) {
  Config c = conf("v2");
  HeaderMap headers;
  ASSERT_TRUE(DoAuth(c, SecurityHolder{"AK", "", "TOKEN"}, "GET", "b", "", {}, headers, "").has_value());
  EXPECT_FALSE(headers.contains("Authorization"));
  EXPECT_FALSE(headers.contains("x-amz-security-token"));
  EXPECT_TRUE(headers.contains("Date"));
}

TEST(DoAuth, VirtualHostNeedsDnsSafeBucket) {
  HeaderMap headers;
  for (const char* bad : {"Upper", "a_b", "-a", "a..b", "a/b"}) {
    auto r = DoAuth(conf("v2"), kKeys, "GET", bad, "", {}, headers, "");
    EXPECT_FALSE(r.has_value()) << bad;
  }
  EXPECT_TRUE(DoAuth(conf("v2", "10.0.0.1"), kKeys, "GET", "a_b", "", {}, headers, "").has_value());
}

TEST(DoAuth, LogHidesTokenAndCustomerKeys) {
  testing_support::TempDir dir;
  ASSERT_TRUE(InitLogWithCacheCnt(dir / "sdk", 0, 0, LEVEL_DEBUG, false, 1).has_value());
  for (const char* sig : {"v2", "v4"}) {
    HeaderMap headers = {{"x-amz-server-side-encryption-customer-key", {"CUSTOMERKEY"}}};
    SecurityHolder keys{"AK", "secretkey", "SECRETTOKEN"};
    ASSERT_TRUE(DoAuth(conf(sig), keys, "PUT", "b", "k", {}, headers, "").has_value());
  }
  CloseLog();
  std::string log = testing_support::ReadFile(dir / "sdk.log");
  EXPECT_NE(log.find("The v2 auth stringToSign"), std::string::npos);
  EXPECT_NE(log.find("The v4 auth canonicalRequest"), std::string::npos);
  for (const char* secret : {"SECRETTOKEN", "CUSTOMERKEY", "secretkey", "Signature="}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace orvex::vltclient
