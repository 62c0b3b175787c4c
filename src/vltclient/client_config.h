// The configuration of a storage client: its options, the defaults that
// complete them, and the URL builder that turns bucket, key and parameters
// into the request URL and the canonical resource the signatures sign.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vltclient/client_error.h"
#include "vltclient/credentials.h"
#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

struct UrlHolder {
  std::string scheme;  // "http" or "https"
  std::string host;    // without port
  int port = 0;
};

struct Config {
  std::vector<SecurityProviderPtr> securityProviders;
  UrlHolder urlHolder;
  bool pathStyle = false;
  bool cname = false;
  bool sslVerify = true;
  bool disableKeepAlive = false;
  std::string endpoint;
  SignatureType signature;
  std::string region;
  int connectTimeout = 0;   // seconds
  int socketTimeout = 0;    // seconds, per read or write
  int headerTimeout = 0;    // seconds
  int idleConnTimeout = 0;  // seconds; 0: no limit
  int finalTimeout = 0;     // seconds; always 10 x socketTimeout
  int maxRetryCount = 0;
  std::string proxyURL;
  std::string noProxyURL;
  bool proxyFromEnv = false;
  int maxConnsPerHost = 0;
  std::string pemCerts;
  int maxRedirectCount = 0;
  std::string userAgent;
  bool enableCompression = false;

  bool Native() const { return signature == kSignatureNative; }
  // The one-line-per-group description of the debug log; holds no key, proxy
  // address or certificate.
  std::string String() const;

  // The request URL and the canonical resource for bucket, key and query.
  // REQUIRES: InitConfigWithDefault succeeded.
  struct Urls {
    std::string url;
    std::string canonicalResource;
  };
  Urls formatUrls(const std::string& bucket, const std::string& key, const QueryParams& params, bool escape) const;
};

using ConfigOption = std::function<void(Config&)>;

ConfigOption WithSecurityToken(std::string token);
ConfigOption WithConnectTimeout(int seconds);
ConfigOption WithSocketTimeout(int seconds);
ConfigOption WithHeaderTimeout(int seconds);
ConfigOption WithIdleConnTimeout(int seconds);
ConfigOption WithMaxRetryCount(int count);
ConfigOption WithMaxRedirectCount(int count);
ConfigOption WithMaxConnections(int count);
ConfigOption WithPathStyle(bool pathStyle);
ConfigOption WithCustomDomainName(bool cname);
ConfigOption WithSslVerify(bool verify);
ConfigOption WithPemCerts(std::string pem);
ConfigOption WithDisableKeepAlive(bool disable);
ConfigOption WithRegion(std::string region);
ConfigOption WithProxyUrl(std::string url);
ConfigOption WithNoProxyUrl(std::string url);
ConfigOption WithProxyFromEnv(bool fromEnv);
ConfigOption WithSignature(SignatureType signature);
ConfigOption WithUserAgent(std::string agent);
ConfigOption WithEnableCompression(bool enable);
// Appends each present provider, in order, after those already listed.
ConfigOption WithSecurityProviders(std::vector<SecurityProviderPtr> providers);

// Completes the configuration: cleans the endpoint and splits it into scheme,
// host and port, forces path style for an IPv4 host, applies the defaults.
// Fails with "endpoint is not set" for an empty endpoint; with "endpoint has
// a path" and "endpoint has a bad scheme" for endpoints the URL builder
// cannot use.
Result<void> InitConfigWithDefault(Config& conf);

// Whether `host` is a dotted IPv4 address (parts 0 to 255).
bool IsIP(const std::string& host);

// Query-component escaping of one object key: "/" stays, a blank is "%20".
std::string PrepareObjectKey(const std::string& key);

}  // namespace orvex::vltclient
