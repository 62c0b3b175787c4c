// Proxy choice from the standard environment variables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/http_types.h"

namespace orvex::model {

// HTTPS_PROXY / HTTP_PROXY / NO_PROXY as the environment gives them (the
// upper-case name wins over the lower-case one when both are set).
class ProxyConfig {
 public:
  ProxyConfig(std::string httpsProxy, std::string httpProxy, std::string noProxy);
  static ProxyConfig FromEnvironment();

  // The proxy URL for a request to `url`, or none (direct). https requests use
  // the HTTPS proxy, http requests the HTTP proxy; "localhost", loopback
  // addresses and hosts matched by NO_PROXY go direct. NO_PROXY entries,
  // comma-separated: "*" (everything), an IP address, a CIDR block, or a
  // domain ("example.com" matches it and its subdomains, ".example.com" and
  // "*.example.com" subdomains only), each optionally with ":port".
  // A proxy value without a scheme is read as http://value.
  std::optional<std::string> ProxyFor(const Url& url) const;

 private:
  struct Entry {
    std::string host;  // lower case; a domain starts with "."
    std::string port;
    bool isIp = false;
    bool matchHost = false;  // a domain entry that also matches the bare name
    int cidrBits = -1;       // >= 0 for a CIDR block
  };
  bool useProxy(const Url& url) const;

  std::string httpsProxy_, httpProxy_;
  bool all_ = false;
  std::vector<Entry> entries_;
};

}  // namespace orvex::model
