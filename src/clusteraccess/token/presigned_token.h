// The presigned cluster token: a signed, never sent GET of the
// security-token service's caller-identity resource, packed into a text.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <re2/re2.h>

#include "common/errors.h"
#include "model/http_types.h"

namespace orvex::clusteraccess::token {

inline constexpr std::string_view kTokenPrefix = "qke-k8s-v1.";

struct TokenGenerateOptions {
  std::string AK, SK, ProjectID, ClusterID, SecurityToken;
  std::string STSEndpoint;  // scheme and host, no trailing "/"
};

struct PresignedRequest {
  std::string URL;
  model::HttpHeaders Header;
  std::string Body;  // never filled
};

// "ak is required", "sk is required", "project-id is required",
// "cluster-id is required", "sts-endpoint is required", first failure wins.
common::Result<void> Validate(const TokenGenerateOptions& o);

// The signed caller-identity request with "X-Project-Id" and "X-Cluster-Id".
common::Result<PresignedRequest> generatePresignGetCallerIdentity(const TokenGenerateOptions& o);

// Compact JSON {"u": url, "h": {name: [values]}} (names ascending) in the
// URL-safe base64 alphabet without padding.
common::Result<std::string> encodePayload(const std::string& url, const model::HttpHeaders& headers);

// kTokenPrefix followed by the encoded payload of the presigned request.
common::Result<std::string> GeneratePresignedToken(const TokenGenerateOptions& o);

// The access key id ("Access=([^,]+)") and the signed-header list
// ("SignedHeaders=([^,]+)") of an Authorization value of the gateway scheme,
// for a side that reads a token back. Compiled on first use; no command of
// this program applies them.
const re2::RE2& AccessKeyPattern();
const re2::RE2& SignedHeadersPattern();

}  // namespace orvex::clusteraccess::token
