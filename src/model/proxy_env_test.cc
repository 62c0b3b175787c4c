/*
 * Checks which proxy a URL gets, how a proxy value is completed, and how environment names take
 * precedence. Most tests build ProxyConfig from strings, so they do not depend on the environment;
 * the last one sets and clears real process variables. A direct connection is compared as an empty
 * string through value_or.
 */
#include "model/proxy_env.h"

#include <gtest/gtest.h>

namespace orvex::model {
namespace {

// The https and http proxies differ, so the expected value also shows which of the two was picked.
// An entry with port 80 does not match an https URL without a port, since that counts as 443.
TEST(ProxyEnvTest, ChoosesByDestination) {
  struct Case {
    const char* noProxy;
    const char* url;
    const char* proxy;  // "" for direct
  } cases[] = {
      {"", "https://svc.example.com/x", "http://secure:3128"},
      {"", "http://svc.example.com/x", "http://plain:8080"},
      {"", "https://localhost:8443/x", ""},
      {"", "https://127.0.0.9/x", ""},
      {"", "https://[::1]/x", ""},
      {"*", "https://svc.example.com/x", ""},
      {"example.com", "https://example.com/x", ""},
      {"example.com", "https://svc.example.com/x", ""},
      {"example.com", "https://notexample.com/x", "http://secure:3128"},
      {".example.com", "https://example.com/x", "http://secure:3128"},
      {".example.com", "https://a.example.com/x", ""},
      {"*.example.com", "https://a.example.com/x", ""},
      {" Example.COM ", "https://svc.example.com/x", ""},
      {"example.com:8443", "https://svc.example.com/x", "http://secure:3128"},
      {"example.com:443", "https://svc.example.com/x", ""},
      {"10.0.0.0/8", "https://10.1.2.3/x", ""},
      {"10.0.0.0/8", "https://11.1.2.3/x", "http://secure:3128"},
      {"10.1.2.3", "https://10.1.2.3:9000/x", ""},
      {"10.1.2.3:80", "https://10.1.2.3/x", "http://secure:3128"},
      {"2001:db8::/32", "https://[2001:db8::5]/x", ""},
      {"a.com,b.com", "https://b.com/x", ""},
  };
  for (const auto& c : cases) {
    ProxyConfig cfg("secure:3128", "http://plain:8080", c.noProxy);
    auto url = ParseUrl(c.url);
    ASSERT_TRUE(url) << c.url;
    auto got = cfg.ProxyFor(*url);
    EXPECT_EQ(got.value_or(""), c.proxy) << c.url << " with NO_PROXY=" << c.noProxy;
  }
}

TEST(ProxyEnvTest, ProxyValueGetsSchemeAndPort) {
  struct Case {
    const char* value;
    const char* used;
  } cases[] = {
      {"proxy.corp", "http://proxy.corp:80"},
      {"proxy.corp:3128", "http://proxy.corp:3128"},
      {"https://proxy.corp", "https://proxy.corp:443"},
      {"http://user:pw@proxy.corp/", "http://user:pw@proxy.corp:80/"},
      {"socks5://proxy.corp", "socks5://proxy.corp"},
  };
  auto url = ParseUrl("https://svc.example.com/");
  for (const auto& c : cases) {
    // The value is passed as the HTTPS proxy because the URL is https; an empty exclusion list
    // keeps the host from going direct.
    EXPECT_EQ(ProxyConfig(c.value, "", "").ProxyFor(*url).value_or(""), c.used) << c.value;
  }
}

TEST(ProxyEnvTest, UpperCaseNameWins) {
  // The last argument makes setenv overwrite a value that is already present.
  setenv("HTTPS_PROXY", "http://upper:1", 1);
  setenv("https_proxy", "http://lower:1", 1);
  auto url = ParseUrl("https://svc.example.com/");
  EXPECT_EQ(ProxyConfig::FromEnvironment().ProxyFor(*url).value_or(""), "http://upper:1");
  // FromEnvironment reads the variables at each call, so the removal shows in the next
  // ProxyConfig.
  unsetenv("HTTPS_PROXY");
  EXPECT_EQ(ProxyConfig::FromEnvironment().ProxyFor(*url).value_or(""), "http://lower:1");
  unsetenv("https_proxy");
  EXPECT_FALSE(ProxyConfig::FromEnvironment().ProxyFor(*url));
}

}  // namespace
}  // namespace orvex::model
