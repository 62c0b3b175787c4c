/*
 * Checks proxy choice through SelectProxy alone, first with an explicit proxy and its bypass list,
 * then with proxies from the environment. No connection is made, so the host names need not exist.
 */
#include "vltclient/transport_proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvex::vltclient {
namespace {

TEST(SelectProxy, ExplicitProxyAndBypassList) {
  TransportSettings s;
  s.proxyURL = "proxy.example:3128";
  // The blanks after the commas are part of the test: entries must match once trimmed. The http
  // cases below also need REQUEST_METHOD to be unset.
  s.noProxyURL = "skip.example, .corp.example, 10.0.0.0/8, port.example:8080";
  struct Case {
    std::string url, want;
  } cases[] = {
      {"https://b.vlt.example:443/k", "http://proxy.example:3128"},
      {"http://vlt.example:80/", "http://proxy.example:3128"},
      {"https://skip.example:443/", ""},
      {"https://a.skip.example:443/", ""},
      {"https://x.corp.example:443/", ""},
      {"http://10.1.2.3:80/", ""},
      {"http://port.example:8080/", ""},
      {"http://port.example:9090/", "http://proxy.example:3128"},
      {"http://127.0.0.1:9000/", ""},
      {"http://localhost:9000/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectProxy(s, c.url).value(), c.want) << c.url;
  TransportSettings all;
  all.proxyURL = s.proxyURL;
  all.noProxyURL.push_back('*');
  EXPECT_EQ(SelectProxy(all, "https://vlt.example/").value(), "");
}

// Changes variables of the whole process, and expects NO_PROXY not to cover vlt.example.
TEST(SelectProxy, EnvironmentOnlyWhenAsked) {
  ::setenv("HTTPS_PROXY", "http://envproxy:1", 1);
  ::setenv("HTTP_PROXY", "http://envproxy:2", 1);
  TransportSettings s;
  // Both variables are already set here, so the empty result comes from proxyFromEnv being off.
  EXPECT_EQ(SelectProxy(s, "https://vlt.example/").value(), "");
  s.proxyFromEnv = true;
  EXPECT_EQ(SelectProxy(s, "https://vlt.example/").value(), "http://envproxy:1");
  EXPECT_EQ(SelectProxy(s, "http://vlt.example/").value(), "http://envproxy:2");
  // In a CGI process HTTP_PROXY may come from a request header.
  ::setenv("REQUEST_METHOD", "GET", 1);
  EXPECT_EQ(SelectProxy(s, "http://vlt.example/").value(), "");
  // REQUEST_METHOD is still set: the explicit proxy gives an error for http, but serves https.
  TransportSettings explicitProxy;
  explicitProxy.proxyURL = "http://p:1";
  EXPECT_FALSE(SelectProxy(explicitProxy, "http://vlt.example/").has_value());
  EXPECT_EQ(SelectProxy(explicitProxy, "https://vlt.example/").value(), "http://p:1");
  // Left set, REQUEST_METHOD would turn the http cases of the other test into errors if it ran
  // later in this process.
  for (const char* v : {"HTTPS_PROXY", "HTTP_PROXY", "REQUEST_METHOD"}) ::unsetenv(v);
}

}  // namespace
}  // namespace orvex::vltclient
