// The identity-service requests every credential flow shares: the built-in
// table of identity operations, the identity hosts of the run, the JSON body
// built from dotted member names, and the sending over the host list with
// the token read from the X-Subject-Token header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/console.h"
#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "config/secret_bytes.h"
#include "model/cli_request.h"
#include "model/command.h"
#include "model/context.h"
#include "model/cred_attach.h"
#include "model/http_types.h"
#include "resource/metadata_records.h"

namespace orvex::cli {

inline constexpr std::string_view kListRegions = "KeystoneListRegions/v3";
inline constexpr std::string_view kListProjects = "KeystoneListProjects/v3";
inline constexpr std::string_view kCreateProject = "KeystoneCreateProject/v3";
inline constexpr std::string_view kListAuthDomains = "KeystoneListAuthDomains/v3";
inline constexpr std::string_view kCreateAgencyToken = "KeystoneCreateAgencyToken/v3";
inline constexpr std::string_view kCreateScopedToken = "KeystoneCreateScopedToken/v3";
inline constexpr std::string_view kCreateUserTokenByPassword = "KeystoneCreateUserTokenByPassword/v3";
inline constexpr std::string_view kCreateTemporaryAccessKeyByAgency = "CreateTemporaryAccessKeyByAgency/v3";

// The identity hosts of the invocation: filled by its first identity request,
// reused by all later ones. The interactive shell resets it for every line.
std::vector<std::string>& IamHostList();
void ResetIamHostList();

// Prepares an identity-request context's command for `operation`: service
// "iam", the identity template (https, "application/json;charset=UTF-8",
// credentials attached), the identity hosts, path, method, parameters and,
// from BodyParams, the compact JSON body.
common::Result<void> buildIamCommand(model::Context& ctx, std::string_view operation);
// Path, method and (for the project list) the query parameters of
// `operation`; any other name: OPERATION_INVALID_NOTIP_ERROR [CLI_ERROR].
common::Result<void> buildIamApiCommand(model::Command& cmd, std::string_view operation);

// defaultIamHost on the editions without regional identity endpoints or when
// the endpoint list cannot be read, else getIamHostByRegion.
std::vector<std::string> buildIamServiceHost(model::Command& cmd, std::string_view region);
// The hosts of the first group of `region`; defaultIamHost (with a log
// line) when there is none.
std::vector<std::string> getIamHostByRegion(std::string_view region, const resource::EndpointList* list);

// The body object of dotted member names ("methods" becomes a list).
nlohmann::json getAuthBody(const common::InputParams& body);
void getBodyMap(const std::vector<std::string>& segments, const std::string& value, nlohmann::json& obj);

// A body parameter made by the credential code: not custom, parsed; `secret`
// marks a value that must never be shown.
common::InputParamPtr NewBodyParam(std::string value, bool secret = false);

// A copy of the context's request (empty header and cookie maps filled) and
// its body text. Errors: AUTH_FAILED_ERROR [CLI_ERROR].
struct PreparedIamRequest {
  model::CLIRequest Request;
  std::string Body;
};
common::Result<PreparedIamRequest> prepareForObtainToken(const model::Context* ctx);

// A token and its expiry (Unix seconds as decimal text, empty when the
// answer gives none).
struct IdentityToken {
  config::SecretBytes Token;
  std::string ExpiresAt;
};

// AUTH_FAILED_ERROR around a cause.
common::CliErrorType AuthFailedError(std::string_view cause, common::ErrTag tag);
// The failure of an identity answer outside 200 to 399 (or without what it
// should carry): its status traced, its request id logged, then
// AUTH_FAILED_ERROR with the body, else with the status [OPENAPI_ERROR].
common::CliErrorType FailedAnswerError(const model::HttpResponse& resp);

// Sends a ready token request (JSON content type, one retry) and reads the
// token. Errors are tagged [OPENAPI_ERROR] unless already tagged.
common::Result<IdentityToken> obtainTokenFromReq(model::HttpRequest& req);
// X-Subject-Token of a 2xx answer, with token.expires_at of its body when
// present; any other answer is AUTH_FAILED_ERROR with the body (or status).
common::Result<IdentityToken> obtainTokenFromRsp(const model::HttpResponse* resp);
// The token request of a prepared context over the identity hosts in turn;
// the first token wins, else the last failure.
common::Result<IdentityToken> obtainAccountTokenFromRemote(model::Context& ctx);

// Sends the prepared identity request of `iamCtx` to each identity host in
// turn until `attempt` succeeds, signed with `signer` in its own mode (null:
// unsigned, the credentials travel in the body). A request that cannot be
// built is AUTH_FAILED_ERROR [CLI_ERROR] and the next host follows; a
// credential failure ends at once; a failed attempt is traced, tagged
// [OPENAPI_ERROR] (an existing tag stays) and the next host follows. The
// last failure stands. The body copies are wiped.
template <class T>
common::Result<T> sendToIamHosts(const model::Context& iamCtx, const config::Profile* signer,
                                 const std::function<common::Result<T>(model::HttpRequest&)>& attempt) {
  auto prepared = prepareForObtainToken(&iamCtx);
  if (!prepared) return common::Fail(prepared.error());
  const model::CLIRequest& r = prepared->Request;
  common::CliErrorType last = AuthFailedError("build request host failed", common::ErrTag::Cli);
  for (const std::string& host : r.HostList) {
    const std::string url = r.Scheme + "://" + host + r.Path + r.Query;
    auto req = model::NewHostRequest(r.Method, r.Scheme, host, r.Path + r.Query, prepared->Body);
    if (!req) {
      last = AuthFailedError(req.error().errMessage, common::ErrTag::Cli);
      common::CLIDebug(last.errMessage);
      continue;
    }
    req->headers.Set("Content-Type", "application/json");
    if (signer) {
      if (auto cred = model::GetCred(*req, *signer, signer->AuthMode); !cred) {
        config::ClearByteMemory(prepared->Body);
        return common::Fail(cred.error());
      }
    }
    common::CLIDebug("RequestUrl: " + url);
    auto result = attempt(*req);
    config::ClearByteMemory(req->body);
    if (result) {
      config::ClearByteMemory(prepared->Body);
      return result;
    }
    last = common::OpenApiTagError(result.error());
    common::CLIDebug(last.errMessage);
  }
  config::ClearByteMemory(prepared->Body);
  return common::Fail(last);
}

// Unix seconds of an expiry given as a number or as an ISO-8601 UTC time
// ("2030-01-02T03:04:05.000000Z", an offset "+08:00" also accepted).
std::optional<long long> ParseExpiry(const nlohmann::json& value);

}  // namespace orvex::cli
