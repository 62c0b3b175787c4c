// Proxy selection of the storage transport.
#pragma once

#include <string>

#include "vltclient/client_error.h"
#include "vltclient/transport.h"

namespace orvex::vltclient {

// The proxy address for a request to `url`, or "" for none. An explicit
// proxy serves http and https alike unless the host is in the bypass list
// (comma-separated names, ".suffix" or suffix domains, addresses, CIDR
// ranges, each with an optional port; "*" bypasses all) or is loopback.
// Without one, proxyFromEnv takes HTTPS_PROXY / HTTP_PROXY / NO_PROXY (either
// case). When REQUEST_METHOD is set (a CGI process, where HTTP_PROXY may come
// from a request's "Proxy:" header), an explicit proxy refuses plain-HTTP
// requests and the environment's HTTP_PROXY is ignored.
Result<std::string> SelectProxy(const TransportSettings& settings, const std::string& url);

}  // namespace orvex::vltclient
