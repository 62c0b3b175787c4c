/*
 * Settles the proxy for one request from the settings, the environment and the text of the URL
 * alone; no host name is looked up. The URL is split into scheme, host and port, which are then
 * checked against loopback and a bypass list before an address is returned. Nothing is kept
 * between calls, so a changed variable takes effect on the next one.
 */
#include "vltclient/transport_proxy.h"

#include <arpa/inet.h>

#include <cstdlib>

#include "common/text.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

// An empty upper-case variable counts as unset, so the lower-case one is still tried.
std::string env(const char* upper, const char* lower) {
  const char* v = std::getenv(upper);
  if (v == nullptr || *v == '\0') v = std::getenv(lower);
  return v ? v : "";
}

struct Target {
  bool https = false;
  std::string host;  // lower case, without brackets
  std::string port;
};

Target parseTarget(const std::string& url) {
  Target t;
  t.https = url.starts_with("https://");
  std::string rest = url.substr(t.https ? 8 : 7);
  // Cut before the search for '@', so that one in the path or query is not taken for the end of
  // user info.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  if (rest.starts_with("[")) {
    auto close = rest.find(']');
    t.host = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':') t.port = rest.substr(close + 2);
  } else if (auto colon = rest.rfind(':'); colon != std::string::npos) {
    t.host = rest.substr(0, colon);
    t.port = rest.substr(colon + 1);
  } else {
    t.host = rest;
  }
  t.host = common::ToLower(t.host);
  // With the default filled in, a bypass entry that names port 443 also matches an https URL
  // without a port.
  if (t.port.empty()) t.port = t.https ? "443" : "80";
  return t;
}

bool isLoopback(const std::string& host) {
  if (host == "localhost" || host.ends_with(".localhost") || host == "::1") return true;
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

bool inCidr(const std::string& host, const std::string& cidr) {
  auto slash = cidr.find('/');
  if (slash == std::string::npos) return false;
  int bits = std::atoi(cidr.c_str() + slash + 1);
  in_addr net{}, ip{};
  if (inet_pton(AF_INET, cidr.substr(0, slash).c_str(), &net) != 1 || inet_pton(AF_INET, host.c_str(), &ip) != 1) {
    return false;
  }
  if (bits <= 0) return true;
  if (bits > 32) return false;
  uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ~((1u << (32 - bits)) - 1);
  return (ntohl(net.s_addr) & mask) == (ntohl(ip.s_addr) & mask);
}

bool bypassed(const Target& t, const std::string& list) {
  size_t from = 0;
  while (from <= list.size()) {
    auto comma = list.find(',', from);
    const size_t length = comma == std::string::npos ? std::string::npos : comma - from;
    std::string entry = common::ToLower(common::TrimSpace(list.substr(from, length)));
    // One past the size ends the loop after the last entry.
    from = comma == std::string::npos ? list.size() + 1 : comma + 1;
    if (entry.empty()) continue;
    if (entry == "*") return true;
    if (entry.find('/') != std::string::npos) {
      if (inCidr(t.host, entry)) return true;
      continue;
    }
    std::string port;
    // Only a lone colon marks a port; "::1" has two and stays whole.
    if (auto colon = entry.rfind(':'); colon != std::string::npos && entry.find(':') == colon) {
      port = entry.substr(colon + 1);
      entry = entry.substr(0, colon);
    }
    if (!port.empty() && port != t.port) continue;
    // "*.corp.example" becomes ".corp.example", which matches a.corp.example and corp.example
    // itself, but not notcorp.example.
    if (entry.starts_with("*.")) entry = entry.substr(1);
    if (entry.starts_with(".")) {
      if (t.host.ends_with(entry) || t.host == entry.substr(1)) return true;
    } else if (t.host == entry || t.host.ends_with("." + entry)) {
      return true;
    }
  }
  return false;
}

std::string withScheme(const std::string& proxy) {
  if (proxy.empty() || proxy.find("://") != std::string::npos) return proxy;
  return "http://" + proxy;
}

}  // namespace

Result<std::string> SelectProxy(const TransportSettings& s, const std::string& url) {
  // No proxy configured, none from the environment: nothing to look at per request.
  if (s.proxyURL.empty() && !s.proxyFromEnv) return std::string();
  Target t = parseTarget(url);
  bool cgi = !env("REQUEST_METHOD", "REQUEST_METHOD").empty();
  if (!s.proxyURL.empty()) {
    // Comes before the loopback and bypass checks, so in a CGI process even a bypassed host gets
    // the error.
    if (cgi && !t.https) return FailClient("refusing a proxy for plain HTTP in a CGI environment");
    if (isLoopback(t.host) || bypassed(t, s.noProxyURL)) return std::string();
    return withScheme(s.proxyURL);
  }
  std::string proxy = t.https ? env("HTTPS_PROXY", "https_proxy") : (cgi ? "" : env("HTTP_PROXY", "http_proxy"));
  if (proxy.empty() || isLoopback(t.host) || bypassed(t, env("NO_PROXY", "no_proxy"))) return std::string();
  return withScheme(proxy);
}

}  // namespace orvex::vltclient
