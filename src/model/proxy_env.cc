/*
 * Turns proxy settings into a choice of proxy or direct connection per URL. The constructor
 * normalises both proxy URLs and parses the exclusion list once into entries, with domains stored
 * in a dotted form. ProxyFor then picks the proxy by scheme and asks useProxy, which tests local
 * destinations first and the entries after them. Hosts and entries are both lower-cased and
 * trimmed, so plain string comparison is enough.
 */
#include "model/proxy_env.h"

#include <arpa/inet.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "common/text.h"

namespace orvex::model {

namespace {

// A variable set to an empty string counts as unset, so an empty HTTPS_PROXY still lets
// https_proxy apply.
std::string envAny(const char* upper, const char* lower) {
  for (const char* name : {upper, lower}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return v;
  }
  return {};
}

std::string lowerTrim(std::string_view s) { return common::ToLower(common::TrimChars(s, " \t")); }

// An IP address as 4 or 16 bytes; empty when `text` is none.
std::vector<unsigned char> parseIp(const std::string& text) {
  std::array<unsigned char, 16> buf{};
  // The length of the result tells the address family; prefixEqual and isLoopback depend on it.
  if (inet_pton(AF_INET, text.c_str(), buf.data()) == 1) return {buf.begin(), buf.begin() + 4};
  if (inet_pton(AF_INET6, text.c_str(), buf.data()) == 1) return {buf.begin(), buf.end()};
  return {};
}

bool isLoopback(const std::vector<unsigned char>& ip) {
  if (ip.size() == 4) return ip[0] == 127;
  static const unsigned char kOne[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return ip.size() == 16 && std::memcmp(ip.data(), kOne, 16) == 0;
}

// Compares bit by bit from the most significant end: i = 9 is byte 1, bit 6. A length of 0 matches
// every address of the same family. `bits` must not exceed the address length, which the
// constructor checks before storing it.
bool prefixEqual(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int bits) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < bits; ++i) {
    int byte = i / 8, bit = 7 - i % 8;
    if (((a[byte] >> bit) & 1) != ((b[byte] >> bit) & 1)) return false;
  }
  return true;
}

// Splits "host:port" or "[v6]:port"; false when there is no port part.
bool splitHostPort(const std::string& s, std::string& host, std::string& port) {
  if (s.starts_with('[')) {
    auto end = s.find(']');
    if (end == std::string::npos || end + 1 >= s.size() || s[end + 1] != ':') return false;
    host = s.substr(1, end - 1);
    port = s.substr(end + 2);
    return true;
  }
  auto colon = s.find(':');
  // More than one colon means a bare IPv6 address such as 2001:db8::1, which must not be cut at a
  // colon.
  if (colon == std::string::npos || s.find(':', colon + 1) != std::string::npos) return false;
  host = s.substr(0, colon);
  port = s.substr(colon + 1);
  return true;
}

// The proxy URL with a scheme (http:// when none is written) and an
// explicit port (80 or 443 by scheme; libcurl would assume 1080).
std::string withScheme(std::string proxy) {
  if (proxy.empty()) return proxy;
  auto parsed = ParseUrl(proxy);
  if (!parsed || parsed->scheme.empty() || parsed->host.empty()) {
    proxy = "http://" + proxy;
    parsed = ParseUrl(proxy);
    if (!parsed) return proxy;
  }
  // Schemes other than http and https, such as socks5, are passed on without a port.
  if (!parsed->Port().empty() || (parsed->scheme != "http" && parsed->scheme != "https")) return proxy;
  size_t start = proxy.find("://") + 3;
  size_t end = proxy.find_first_of("/?#", start);
  if (end == std::string::npos) end = proxy.size();
  return proxy.insert(end, parsed->scheme == "https" ? ":443" : ":80");
}

}  // namespace

ProxyConfig::ProxyConfig(std::string httpsProxy, std::string httpProxy, std::string noProxy)
    : httpsProxy_(withScheme(std::move(httpsProxy))), httpProxy_(withScheme(std::move(httpProxy))) {
  std::string_view rest = noProxy;
  while (true) {
    auto comma = rest.find(',');
    std::string p = lowerTrim(rest.substr(0, comma));
    if (!p.empty()) {
      // "*" makes the other entries irrelevant, so parsing stops here.
      if (p == "*") {
        all_ = true;
        return;
      }
      Entry e;
      if (auto slash = p.find('/'); slash != std::string::npos) {
        auto ip = parseIp(p.substr(0, slash));
        char* end = nullptr;
        long bits = std::strtol(p.c_str() + slash + 1, &end, 10);
        if (!ip.empty() && end && *end == '\0' && bits >= 0 && bits <= static_cast<long>(ip.size() * 8)) {
          e.host = p.substr(0, slash);
          e.isIp = true;
          e.cidrBits = static_cast<int>(bits);
          entries_.push_back(e);
        }
      } else {
        std::string host = p, port;
        if (!splitHostPort(p, host, port)) host = p, port.clear();
        if (!host.empty()) {
          e.port = port;
          if (!parseIp(host).empty()) {
            e.host = host;
            e.isIp = true;
          } else {
            // "*.example.com" and ".example.com" both end up as ".example.com" without matchHost;
            // "example.com" gets the same host with matchHost set.
            if (host.starts_with("*.")) host = host.substr(1);
            if (host.front() != '.') {
              e.matchHost = true;
              host = "." + host;
            }
            e.host = host;
          }
          entries_.push_back(e);
        }
      }
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
}

ProxyConfig ProxyConfig::FromEnvironment() {
  return ProxyConfig(envAny("HTTPS_PROXY", "https_proxy"), envAny("HTTP_PROXY", "http_proxy"),
                     envAny("NO_PROXY", "no_proxy"));
}

bool ProxyConfig::useProxy(const Url& url) const {
  std::string host = lowerTrim(url.Hostname());
  if (host.empty()) return true;
  if (host == "localhost") return false;
  auto ip = parseIp(host);
  if (!ip.empty() && isLoopback(ip)) return false;
  if (all_) return false;
  std::string port = url.Port();
  // Filling in the default port lets an entry like "example.com:443" match an https URL that names
  // no port.
  if (port.empty()) port = url.scheme == "https" ? "443" : "80";
  for (const auto& e : entries_) {
    if (e.isIp) {
      if (ip.empty()) continue;
      auto want = parseIp(e.host);
      if (e.cidrBits >= 0) {
        if (prefixEqual(ip, want, e.cidrBits)) return false;
      } else if (want == ip && (e.port.empty() || e.port == port)) {
        return false;
      }
      continue;
    }
    // The leading dot keeps "notexample.com" from matching ".example.com"; the bare name is
    // compared separately, without the dot.
    bool match = host.ends_with(e.host) || (e.matchHost && host == e.host.substr(1));
    if (match && (e.port.empty() || e.port == port)) return false;
  }
  return true;
}

std::optional<std::string> ProxyConfig::ProxyFor(const Url& url) const {
  const std::string* proxy = nullptr;
  if (url.scheme == "https") {
    proxy = &httpsProxy_;
  } else if (url.scheme == "http") {
    proxy = &httpProxy_;
  }
  // Other schemes leave the pointer null and go direct.
  if (proxy == nullptr || proxy->empty() || !useProxy(url)) return std::nullopt;
  return *proxy;
}

}  // namespace orvex::model
