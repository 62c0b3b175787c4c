#include "clusteraccess/token/presigned_token.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "clusteraccess/signer/credential_signer.h"
#include "util/base64.h"
#include "util/json_helpers.h"

namespace orvex::clusteraccess::token {
namespace {

common::Result<void> Required(std::string_view value, std::string_view what) {
  if (!value.empty()) return {};
  return common::Fail(common::CliErrorType{std::string(what) + " is required"});
}

}  // namespace

// Compiled on first use: no command of this program reads them, so no start pays for them.
const re2::RE2& AccessKeyPattern() {
  static const re2::RE2 pattern("Access=([^,]+)");
  return pattern;
}
const re2::RE2& SignedHeadersPattern() {
  static const re2::RE2 pattern("SignedHeaders=([^,]+)");
  return pattern;
}

common::Result<void> Validate(const TokenGenerateOptions& o) {
  for (auto [value, what] : {std::pair{&o.AK, "ak"}, std::pair{&o.SK, "sk"}, std::pair{&o.ProjectID, "project-id"},
                             std::pair{&o.ClusterID, "cluster-id"}, std::pair{&o.STSEndpoint, "sts-endpoint"}}) {
    if (auto r = Required(*value, what); !r) return r;
  }
  return {};
}

common::Result<PresignedRequest> generatePresignGetCallerIdentity(const TokenGenerateOptions& o) {
  auto req = model::NewHttpRequest("GET", o.STSEndpoint + "/v5/caller-identity");
  if (!req) return common::Fail(req.error());
  req->headers.Set("X-Project-Id", o.ProjectID);
  req->headers.Set("X-Cluster-Id", o.ClusterID);
  auto s = signer::NewCredentialSigner(o.AK, o.SK, o.ProjectID, o.SecurityToken);
  if (auto r = s->Auth(*req); !r) return common::Fail(r.error());
  return PresignedRequest{req->url.String(), req->headers, ""};
}

common::Result<std::string> encodePayload(const std::string& url, const model::HttpHeaders& headers) {
  std::vector<std::string> names = headers.Names();
  std::sort(names.begin(), names.end());
  nlohmann::ordered_json h = nlohmann::ordered_json::object();
  for (const std::string& n : names) h[n] = headers.Values(n);
  nlohmann::ordered_json payload = {{"u", url}, {"h", std::move(h)}};
  auto text = util::EncodeJson(payload, {.sortKeys = false});
  if (!text) return common::Fail(text.error());
  return util::Base64Encode(*text, {.urlSafe = true, .padding = false});
}

common::Result<std::string> GeneratePresignedToken(const TokenGenerateOptions& o) {
  if (auto r = Validate(o); !r) return common::Fail(r.error());
  auto req = generatePresignGetCallerIdentity(o);
  if (!req) return common::Fail(req.error());
  auto payload = encodePayload(req->URL, req->Header);
  if (!payload) return common::Fail(payload.error());
  return std::string(kTokenPrefix) + *payload;
}

}  // namespace orvex::clusteraccess::token
