// The two HTTP client set-ups of the cluster gateway layer. Both connect
// directly: proxies named in the environment are not used.
#pragma once

#include <memory>

#include "model/http_client.h"

namespace orvex::clusteraccess::rest {

// The client of requests that bring none of their own: connection set-up
// within 15 s, the whole exchange within 250 s, certificates verified. Made
// on first use and kept for the process.
model::HttpClient& DefaultClient();

// The client list-cluster and update-kubeconfig make per run: TLS 1.2 or
// later, certificates verified unless `tlsVerify` is false, connection
// set-up within 5 s and an answer within 60 s.
std::unique_ptr<model::HttpClient> NewCommandClient(bool tlsVerify);

// Test seam: how NewCommandClient makes its client; an empty factory
// restores the libcurl client. Returns the factory it replaced.
model::HttpClientFactory SetCommandClientFactory(model::HttpClientFactory factory);

}  // namespace orvex::clusteraccess::rest
