#include "vltclient/client_config.h"

#include <re2/re2.h>

#include <algorithm>
#include <fmt/format.h>

#include "common/text.h"
#include "vltclient/encoding.h"
#include "vltclient/protocol_tables.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

const char* boolText(bool b) { return b ? "true" : "false"; }

bool allDigits(std::string_view s) {
  return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void prepareConfig(Config& c) {
  if (c.connectTimeout <= 0) c.connectTimeout = 60;
  if (c.socketTimeout <= 0) c.socketTimeout = 60;
  if (c.headerTimeout <= 0) c.headerTimeout = 60;
  c.finalTimeout = c.socketTimeout * 10;
  if (c.idleConnTimeout < 0) c.idleConnTimeout = 30;
  if (c.maxRetryCount < 0) c.maxRetryCount = 3;
  if (c.maxConnsPerHost <= 0) c.maxConnsPerHost = 1000;
  if (c.maxRedirectCount < 0) c.maxRedirectCount = 3;
  if (c.pathStyle && c.signature == kSignatureNative) c.signature = kSignatureV2;
}

}  // namespace

bool IsIP(const std::string& host) {
  static const RE2 ipv4(R"(^((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?)$)");
  return RE2::FullMatch(host, ipv4);
}

Result<void> InitConfigWithDefault(Config& c) {
  std::string ep(common::TrimSpace(c.endpoint));
  if (ep.empty()) return FailClient("endpoint is not set");
  if (auto q = ep.find('?'); q != std::string::npos && q > 0) ep.erase(q);
  while (!ep.empty() && ep.back() == '/') ep.pop_back();
  if (ep.empty()) return FailClient("endpoint is not set");
  c.endpoint = ep;
  if (c.signature.empty()) c.signature = kSignatureV2;

  std::string rest = ep;
  UrlHolder u;
  if (ep.starts_with("https://")) {
    u.scheme = "https";
    rest = ep.substr(8);
  } else if (ep.starts_with("http://")) {
    u.scheme = "http";
    rest = ep.substr(7);
  } else {
    if (ep.find("://") != std::string::npos) return FailClient("endpoint has an unsupported scheme: " + ep);
    u.scheme = "https";
  }
  if (rest.find('/') != std::string::npos) return FailClient("endpoint must not have a path: " + ep);
  if (rest.find_first_of("@#\\ \t") != std::string::npos || HasLineBreak(rest)) {
    return FailClient("endpoint is not a host name: " + ep);
  }
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    auto colon = rest.find(':', from);
    pieces.push_back(rest.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  if (pieces.size() == 2 && allDigits(pieces[1])) u.port = std::stoi(pieces[1]);
  u.host = pieces[0];
  if (u.host.empty()) return FailClient("endpoint is not set");
  if (u.port == 0) u.port = u.scheme == "https" ? 443 : 80;
  if (IsIP(u.host)) c.pathStyle = true;
  c.urlHolder = u;
  c.region = std::string(common::TrimSpace(c.region));
  if (c.region.empty()) c.region = "region";
  prepareConfig(c);
  c.proxyURL = std::string(common::TrimSpace(c.proxyURL));
  return {};
}

std::string Config::String() const {
  return fmt::format(
      "[endpoint:{}, signature:{}, pathStyle:{}, region:{},\nconnectTimeout:{}, socketTimeout:{}, headerTimeout:{}, "
      "idleConnTimeout:{},\nmaxRetryCount:{}, maxConnsPerHost:{}, sslVerify:{}, maxRedirectCount:{},\ncname:{}, "
      "userAgent:{}, disableKeepAlive:{}, proxyFromEnv:{}]",
      endpoint, signature, boolText(pathStyle), region, connectTimeout, socketTimeout, headerTimeout, idleConnTimeout,
      maxRetryCount, maxConnsPerHost, boolText(sslVerify), maxRedirectCount, boolText(cname), userAgent,
      boolText(disableKeepAlive), boolText(proxyFromEnv));
}

std::string PrepareObjectKey(const std::string& key) {
  std::string out;
  out.reserve(key.size() + 8);
  size_t from = 0;
  while (from <= key.size()) {
    auto slash = key.find('/', from);
    std::string_view piece(key.data() + from, (slash == std::string::npos ? key.size() : slash) - from);
    AppendUrlEncodeSpace20(out, piece);
    if (slash == std::string::npos) break;
    out.push_back('/');
    from = slash + 1;
  }
  return out;
}

Config::Urls Config::formatUrls(const std::string& bucket, const std::string& key, const QueryParams& params,
                                bool escape) const {
  const UrlHolder& u = urlHolder;
  bool v4 = signature == kSignatureV4;
  Urls r;
  const std::string k = key.empty() ? std::string() : escape ? PrepareObjectKey(key) : key;
  const std::string port = std::to_string(u.port);
  const bool pathBucket = !cname && !bucket.empty() && pathStyle;
  const bool hostBucket = !cname && !bucket.empty() && !pathStyle;
  // One piece after the other into room made once.
  r.url.reserve(u.scheme.size() + 3 + bucket.size() + 1 + u.host.size() + 1 + port.size() + 1 + k.size() + 16);
  r.url.append(u.scheme).append("://");
  if (hostBucket) r.url.append(bucket).append(".");
  r.url.append(u.host).append(":").append(port);
  if (pathBucket) r.url.append("/").append(bucket);
  if (cname) {
    r.canonicalResource = v4 ? "/" : "/" + u.host + "/";
  } else if (pathBucket) {
    r.canonicalResource = "/" + bucket;
  } else if (hostBucket) {
    r.canonicalResource = v4 ? "/" : "/" + bucket + "/";
  } else {
    r.canonicalResource = "/";
  }
  if (!key.empty()) {
    r.url.append("/").append(k);
    if (!r.canonicalResource.ends_with("/")) r.canonicalResource += "/";
    r.canonicalResource += k;
  }
  std::vector<std::pair<std::string, const std::string*>> sorted;
  sorted.reserve(params.size());
  for (const auto& [name, value] : params) sorted.emplace_back(std::string(common::TrimSpace(name)), &value);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::string prefix = HeaderPrefix(Native());
  bool firstQuery = true, firstSub = true;
  for (const auto& [name, value] : sorted) {
    r.url += firstQuery ? "?" : "&";
    firstQuery = false;
    if (v4) {
      // SigV4 wants "%20" for a blank, in the URL and the canonical query alike.
      r.url += UrlEncodeSpace20(name) + "=" + UrlEncodeSpace20(*value);
      continue;
    }
    r.url += UrlEncode(name, false);
    if (!value->empty()) r.url += "=" + UrlEncode(*value, false);
    std::string lower = common::ToLower(name);
    if (IsSignedSubResource(lower) || lower.starts_with(prefix)) {
      r.canonicalResource += firstSub ? "?" : "&";
      firstSub = false;
      r.canonicalResource += UrlEncode(name, false);
      if (!value->empty()) r.canonicalResource += "=" + *value;
    }
  }
  return r;
}

ConfigOption WithSecurityToken(std::string token) {
  return [token = std::move(token)](Config& c) {
    for (auto& p : c.securityProviders) {
      if (auto* basic = dynamic_cast<BasicSecurityProvider*>(p.get())) {
        SecurityHolder h = basic->getSecurity();
        basic->refresh(h.ak, h.sk, token);
        return;
      }
    }
  };
}
ConfigOption WithConnectTimeout(int s) { return [s](Config& c) { c.connectTimeout = s; }; }
ConfigOption WithSocketTimeout(int s) { return [s](Config& c) { c.socketTimeout = s; }; }
ConfigOption WithHeaderTimeout(int s) { return [s](Config& c) { c.headerTimeout = s; }; }
ConfigOption WithIdleConnTimeout(int s) { return [s](Config& c) { c.idleConnTimeout = s; }; }
ConfigOption WithMaxRetryCount(int n) { return [n](Config& c) { c.maxRetryCount = n; }; }
ConfigOption WithMaxRedirectCount(int n) { return [n](Config& c) { c.maxRedirectCount = n; }; }
ConfigOption WithMaxConnections(int n) { return [n](Config& c) { c.maxConnsPerHost = n; }; }
ConfigOption WithPathStyle(bool b) { return [b](Config& c) { c.pathStyle = b; }; }
ConfigOption WithCustomDomainName(bool b) { return [b](Config& c) { c.cname = b; }; }
ConfigOption WithSslVerify(bool b) { return [b](Config& c) { c.sslVerify = b; }; }
ConfigOption WithPemCerts(std::string pem) { return [pem = std::move(pem)](Config& c) { c.pemCerts = pem; }; }
ConfigOption WithDisableKeepAlive(bool b) { return [b](Config& c) { c.disableKeepAlive = b; }; }
ConfigOption WithRegion(std::string r) { return [r = std::move(r)](Config& c) { c.region = r; }; }
ConfigOption WithProxyUrl(std::string u) { return [u = std::move(u)](Config& c) { c.proxyURL = u; }; }
ConfigOption WithNoProxyUrl(std::string u) { return [u = std::move(u)](Config& c) { c.noProxyURL = u; }; }
ConfigOption WithProxyFromEnv(bool b) { return [b](Config& c) { c.proxyFromEnv = b; }; }
ConfigOption WithSignature(SignatureType s) { return [s = std::move(s)](Config& c) { c.signature = s; }; }
ConfigOption WithUserAgent(std::string a) { return [a = std::move(a)](Config& c) { c.userAgent = a; }; }
ConfigOption WithEnableCompression(bool b) { return [b](Config& c) { c.enableCompression = b; }; }
ConfigOption WithSecurityProviders(std::vector<SecurityProviderPtr> providers) {
  return [providers = std::move(providers)](Config& c) {
    for (const auto& p : providers) {
      if (p) c.securityProviders.push_back(p);
    }
  };
}

}  // namespace orvex::vltclient
