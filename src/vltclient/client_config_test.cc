#include "vltclient/client_config.h"

#include <gtest/gtest.h>

namespace orvex::vltclient {
namespace {

Config made(const std::string& endpoint, std::vector<ConfigOption> options = {}) {
  Config c;
  c.endpoint = endpoint;
  c.maxRetryCount = -1;
  c.maxRedirectCount = -1;
  for (auto& o : options) o(c);
  auto ok = InitConfigWithDefault(c);
  EXPECT_TRUE(ok.has_value()) << endpoint << ": " << (ok ? "" : ok.error().Message());
  return c;
}

TEST(InitConfigWithDefault, SplitsEndpoints) {
  struct Case {
    std::string endpoint;
    std::string scheme, host;
    int port;
    bool pathStyle;
    std::string cleaned;
  } cases[] = {
      {"  https://vlt.example:8443/?x=1 ", "https", "vlt.example", 8443, false, "https://vlt.example:8443"},
      {"vlt.example", "https", "vlt.example", 443, false, "vlt.example"},
      {"http://vlt.example", "http", "vlt.example", 80, false, "http://vlt.example"},
      {"http://vlt.example:abc", "http", "vlt.example", 80, false, "http://vlt.example:abc"},
      {"192.168.1.10:9000", "https", "192.168.1.10", 9000, true, "192.168.1.10:9000"},
      {"http://256.1.1.1", "http", "256.1.1.1", 80, false, "http://256.1.1.1"},
  };
  for (const auto& c : cases) {
    Config got = made(c.endpoint);
    EXPECT_EQ(got.urlHolder.scheme, c.scheme) << c.endpoint;
    EXPECT_EQ(got.urlHolder.host, c.host) << c.endpoint;
    EXPECT_EQ(got.urlHolder.port, c.port) << c.endpoint;
    EXPECT_EQ(got.pathStyle, c.pathStyle) << c.endpoint;
    EXPECT_EQ(got.endpoint, c.cleaned) << c.endpoint;
  }
}

TEST(InitConfigWithDefault, RejectsUnusableEndpoints) {
  struct Case {
    std::string endpoint, error;
  } cases[] = {
      {"", "endpoint is not set"},
      {"   ", "endpoint is not set"},
      {"///", "endpoint is not set"},
      {"https://vlt.example/bucket", "endpoint must not have a path: https://vlt.example/bucket"},
      {"ftp://vlt.example", "endpoint has an unsupported scheme: ftp://vlt.example"},
  };
  for (const auto& c : cases) {
    Config conf;
    conf.endpoint = c.endpoint;
    auto got = InitConfigWithDefault(conf);
    ASSERT_FALSE(got.has_value()) << c.endpoint;
    EXPECT_EQ(got.error().Message(), c.error);
  }
}

TEST(InitConfigWithDefault, Defaults) {
  Config c = made("vlt.example");
  EXPECT_EQ(c.signature, "v2");
  EXPECT_EQ(c.region, "region");
  EXPECT_EQ(c.maxRetryCount, 3);
  EXPECT_EQ(c.maxRedirectCount, 3);
  EXPECT_EQ(c.connectTimeout, 60);
  EXPECT_EQ(c.finalTimeout, 600);
  EXPECT_EQ(c.maxConnsPerHost, 1000);
  EXPECT_EQ(made("x", {WithMaxRetryCount(0)}).maxRetryCount, 0);
  EXPECT_EQ(made("x", {WithSocketTimeout(310)}).finalTimeout, 3100);
  EXPECT_EQ(made("x", {WithSocketTimeout(0)}).socketTimeout, 60);
  EXPECT_EQ(made("10.0.0.1", {WithSignature("VLT")}).signature, "v2");
  EXPECT_EQ(made("vlt.example", {WithSignature("VLT")}).signature, "VLT");
}

TEST(Config, StringHoldsNoSecrets) {
  Config c = made("https://vlt.example", {WithProxyUrl("http://user:pw@proxy:3128"), WithPemCerts("PEMDATA")});
  std::string s = c.String();
  EXPECT_EQ(s.find("pw@proxy"), std::string::npos);
  EXPECT_EQ(s.find("PEMDATA"), std::string::npos);
  EXPECT_TRUE(s.starts_with("[endpoint:https://vlt.example, signature:v2, pathStyle:false, region:region,\n"));
}

TEST(FormatUrls, AddressingAndQuery) {
  struct Case {
    std::string signature;
    bool pathStyle, cname;
    std::string bucket, key;
    QueryParams params;
    std::string url, resource;
  } cases[] = {
      {"v2", false, false, "b", "docs/x y+z.txt", {}, "https://b.H:443/docs/x%20y%2Bz.txt", "/b/docs/x%20y%2Bz.txt"},
      {"v2", false, false, "b", "k", {{"partNumber", "2"}, {"uploadId", "x y"}},
       "https://b.H:443/k?partNumber=2&uploadId=x+y", "/b/k?partNumber=2&uploadId=x y"},
      {"v2", false, false, "b", "", {{"acl", ""}}, "https://b.H:443?acl", "/b/?acl"},
      {"VLT", false, false, "b", "", {{"acl", ""}, {"max-keys", "5"}}, "https://b.H:443?acl&max-keys=5", "/b/?acl"},
      {"v4", false, false, "b", "", {{"acl", ""}}, "https://b.H:443?acl=", "/"},
      // SigV4 needs "%20" for a blank in the query.
      {"v4", false, false, "b", "", {{"prefix", "a b"}}, "https://b.H:443?prefix=a%20b", "/"},
      {"v4", false, true, "b", "k", {}, "https://H:443/k", "/k"},
      {"v2", false, true, "b", "k", {}, "https://H:443/k", "/H/k"},
      {"v2", true, false, "b", "a//b/./c/", {}, "https://H:443/b/a//b/./c/", "/b/a//b/./c/"},
      {"v2", false, false, "", "", {}, "https://H:443", "/"},
      {"v2", false, false, "b", "k", {{"versionId", "v1"}, {"x-amz-foo", "1"}, {"max-keys", "3"}},
       "https://b.H:443/k?max-keys=3&versionId=v1&x-amz-foo=1", "/b/k?versionId=v1&x-amz-foo=1"},
      {"v2", false, false, "b", "%#?\xC3\xA9", {}, "https://b.H:443/%25%23%3F%C3%A9", "/b/%25%23%3F%C3%A9"},
  };
  for (const auto& c : cases) {
    Config conf = made("H", {WithSignature(c.signature), WithPathStyle(c.pathStyle), WithCustomDomainName(c.cname)});
    auto got = conf.formatUrls(c.bucket, c.key, c.params, true);
    EXPECT_EQ(got.url, c.url) << c.signature << " " << c.key;
    EXPECT_EQ(got.canonicalResource, c.resource) << c.signature << " " << c.key;
  }
}

}  // namespace
}  // namespace orvex::vltclient
