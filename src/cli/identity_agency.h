// Agency tokens: a token issued for an agency (a domain and an agency name),
// obtained with the credentials of a source (a source profile, or typed
// access keys, account or token). The choice of source is shared with the
// assumed-role flow, which ends in temporary access keys instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/credentials_cache.h"
#include "cli/identity_request.h"
#include "common/console.h"
#include "common/errors.h"
#include "common/messages.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/context.h"
#include "model/cred_attach.h"

namespace orvex::cli {

// Agency options typed: buildTempAgProfile, then getAgToken.
common::Result<void> buildProfileByAg(model::Context& ctx);
// Checks the agency options and the mode, makes cmd.Profile a token profile
// with its own key.
common::Result<void> buildTempAgProfile(model::Context& ctx);

// Chooses the source credentials and runs the agency-token request (target
// mode token) or the assumed-role request (target mode AKSK).
common::Result<void> getAgToken(model::Context& ctx);
common::Result<void> getAgTokenBySourceProfile(model::Context& ctx, std::string_view sourceName);
common::Result<void> getAgTokenByAkSk(model::Context& ctx);
common::Result<void> getAgTokenByAccount(model::Context& ctx);
common::Result<void> getAgTokenByToken(model::Context& ctx);
common::Result<void> getAgTokenByProfile(model::Context& ctx);

// A configured agency profile gets its agency token (kept in the profile
// while it lasts); other modes: nothing.
common::Result<void> convertAgProfileToTokenProfile(model::Context& ctx);

// The agency token into cmd.Profile (mode token), signed with `source`.
common::Result<void> obtainAgToken(model::Context& ctx, config::Profile source,
                                   const CredentialCache* cache = nullptr);
common::Result<void> prepareObtainAgTokenParam(model::Context& iamCtx, const common::InputParams& auth,
                                               bool hasProjectId);
common::Result<common::InputParams> replaceObtainAgTokenParam(const common::InputParams& auth, bool hasProjectId,
                                                              const config::Profile& target);
// Global service: the agency domain as the token's domain scope.
void buildGlobalScopeForAgToken(const common::InputParams& auth, common::InputParams& body);
// Fills a qvmAgency source with metadata credentials, then sends.
common::Result<IdentityToken> processObtainAgToken(model::Context& iamCtx, config::Profile source);
common::Result<IdentityToken> obtainAgencyTokenFromRemote(model::Context& iamCtx, const config::Profile& source);

// Shared with the assumed-role flow.
// Puts a profile's agency target into `auth` under the cli- names.
void insertAgencyTarget(common::InputParams& auth, const config::Profile& p);
// Checks the typed agency options and `modeName` ("agency" or "AssumeRole"),
// and gives cmd.Profile the mode `targetMode` and its own key.
common::Result<void> prepareAgencyTarget(model::Context& ctx, std::string_view modeName,
                                         std::string_view targetMode);
// Sends the prepared identity request of `iamCtx` to each identity host in
// turn, signed with `source` in its own mode, until `attempt` succeeds. A
// request that cannot be built is AUTH_FAILED_ERROR [CLI_ERROR] and the next
// host follows; a credential failure ends at once; a failed attempt is
// traced, tagged [OPENAPI_ERROR] and the next host follows. The last failure
// stands.
template <class T>
common::Result<T> sendSignedToIamHosts(const model::Context& iamCtx, const config::Profile& source,
                                       const std::function<common::Result<T>(model::HttpRequest&)>& attempt) {
  auto prepared = prepareForObtainToken(&iamCtx);
  if (!prepared) return common::Fail(prepared.error());
  const model::CLIRequest& r = prepared->Request;
  common::CliErrorType last = common::CliTagError(
      common::GetMessageWithOneParam("AUTH_FAILED_ERROR", "build request host failed"));
  for (const std::string& host : r.HostList) {
    const std::string url = r.Scheme + "://" + host + r.Path + r.Query;
    auto req = model::NewHttpRequest(r.Method, url, prepared->Body);
    if (!req) {
      last = common::CliTagError(common::GetMessageWithOneParam("AUTH_FAILED_ERROR", req.error().errMessage));
      common::CLIDebug(last.errMessage);
      continue;
    }
    req->headers.Set("Content-Type", "application/json");
    if (auto cred = model::GetCred(*req, source, source.AuthMode); !cred) return common::Fail(cred.error());
    common::CLIDebug("RequestUrl: " + url);
    auto result = attempt(*req);
    if (result) return result;
    last = common::OpenApiTagError(result.error());
    common::CLIDebug(last.errMessage);
  }
  return common::Fail(last);
}

}  // namespace orvex::cli
