// The Kubernetes client-authentication ExecCredential record that carries
// the token to kubectl.
#pragma once

#include <chrono>
#include <string>

#include "common/errors.h"

namespace orvex::clusteraccess::token {

struct Token {
  std::string Token;
  std::chrono::system_clock::time_point ExpirationTimestamp;
};

// Compact JSON: kind, apiVersion, spec {interactive: false}, status
// {expirationTimestamp (RFC 3339, UTC, whole seconds), token}. The API
// version is "client.authentication.k8s.io/v1beta1", or the apiVersion of
// the record in KUBERNETES_EXEC_INFO when that parses.
common::Result<std::string> FormatJSON(const Token& t);

}  // namespace orvex::clusteraccess::token
