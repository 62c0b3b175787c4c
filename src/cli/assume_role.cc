#include "cli/assume_role.h"

#include "cli/identity_agency.h"
#include "cli/identity_request.h"
#include "cli/qvm_agency.h"
#include "config/param_checks.h"
#include "model/send_request.h"

namespace orvex::cli {
namespace {

const std::map<std::string, std::string, std::less<>>& AssumeRoleCopyTable() {
  static const std::map<std::string, std::string, std::less<>> m = {
      {"cli-agency-domain-id", "auth.identity.assume_role.domain_id"},
      {"cli-agency-domain-name", "auth.identity.assume_role.domain_name"},
      {"cli-agency-name", "auth.identity.assume_role.agency_name"},
  };
  return m;
}

// "assume_role" and the agency target copied by the table; nothing else.
common::InputParams assumeRoleBody(const common::InputParams& auth) {
  common::InputParams body;
  body["auth.identity.methods"] = NewBodyParam("assume_role");
  for (const auto& [typed, param] : auth) {
    auto row = AssumeRoleCopyTable().find(typed);
    if (row != AssumeRoleCopyTable().end() && param) body[row->second] = NewBodyParam(param->Value);
  }
  return body;
}

// One send and the evaluation of its answer; gives the expiry text.
common::Result<std::string> obtainAKSKFromReq(model::HttpRequest& req, config::Profile& target) {
  req.headers.Set("Content-Type", "application/json");
  auto resp = model::SendRequest(req, 1, false);
  if (!resp) return common::Fail(common::OpenApiTagError(resp.error()));
  if (resp->statusCode >= 200 && resp->statusCode < 400) {
    auto body = model::GetResponseBodyMap(&*resp);
    if (!body) return common::Fail(AuthFailedError(body.error().errMessage, common::ErrTag::OpenApi));
    return getAssumeRoleAKFromResponse(*body, target);
  }
  return common::Fail(FailedAnswerError(*resp));
}

}  // namespace

common::Result<void> buildProfileByAssumeRole(model::Context& ctx) {
  if (auto r = buildTempArProfile(ctx); !r) return r;
  return getAgToken(ctx);
}

common::Result<void> buildTempArProfile(model::Context& ctx) {
  return prepareAgencyTarget(ctx, "AssumeRole", "AKSK");
}

common::Result<void> convertArProfileToAKSKProfile(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  config::Profile& p = *cmd.Profile;
  if (p.AuthMode != "AssumeRole") return {};
  if (auto r = p.IsValid(); !r) return r;
  config::Profile source;
  if (auto r = config::SourceProfileValid(*cmd.Conf, ctx.Options, p.SourceProfile, &source); !r) return r;
  insertAgencyTarget(ctx.AuthParams, p);
  auto cache = CacheOfConfiguredProfile(cmd.Conf.get(), p.ProfileName);
  auto r = obtainAssumeRoleAKSK(ctx, source, cache ? &*cache : nullptr);
  if (!r) {
    common::DebugAndLog("Failed to get temporary access keys and security tokens of an agency. Cause: " +
                        r.error().errMessage);
  }
  return r;
}

common::Result<void> obtainAssumeRoleAKSK(model::Context& ctx, config::Profile source, const CredentialCache* cache) {
  model::Command& cmd = *ctx.Command;
  config::Profile& target = *cmd.Profile;
  auto iamCtx = model::NewMiddleContext(cmd.Conf, cmd.Profile);
  const common::InputParams body = assumeRoleBody(ctx.AuthParams);
  // Kept keys are looked up before the identity hosts are resolved.
  const std::string key =
      cache ? CacheKey(kCreateTemporaryAccessKeyByAgency, body, SourceFingerprint(source)) : std::string();
  if (cache && UseCachedAkSk(*cache, key, target)) return {};
  if (auto r = prepareObtainAssumeRoleAKSKParam(*iamCtx, ctx.AuthParams); !r) return r;
  if (source.AuthMode == "qvmAgency") {
    if (auto r = getQvmAgTempAKSK(source); !r) return r;
  }
  auto expiresAt = sendToIamHosts<std::string>(
      *iamCtx, &source, [&target](model::HttpRequest& req) { return obtainAKSKFromReq(req, target); });
  if (!expiresAt) return common::Fail(expiresAt.error());
  if (cache) {
    if (auto plain = target.GetAKSKSecToken()) {
      StoreCachedAkSk(*cache, key, plain->Ak.view(), plain->Sk.view(), plain->SecurityToken.view(), *expiresAt);
    }
  }
  return {};
}

common::Result<void> prepareObtainAssumeRoleAKSKParam(model::Context& iamCtx, const common::InputParams& auth) {
  iamCtx.BodyParams = assumeRoleBody(auth);
  return buildIamCommand(iamCtx, kCreateTemporaryAccessKeyByAgency);
}

common::Result<std::string> getAssumeRoleAKFromResponse(const nlohmann::json& body, config::Profile& target) {
  auto cred = ReadAgencyCredential(body, "GET_ASSUME_ROLE_AGENCY_CREDENTIAL_FAILED_ERROR");
  if (!cred) return common::Fail(cred.error());
  const auto authFailed = [](const common::CliErrorType& e) {
    return common::Fail(AuthFailedError(e.errMessage, common::ErrTag::Cli));
  };
  if (auto r = target.SetAkAndSk("cli-access-key", "cli-secret-key", cred->access, cred->secret); !r) {
    return authFailed(r.error());
  }
  if (auto r = target.SetSecToken("cli-security-token", cred->securityToken); !r) return authFailed(r.error());
  target.AuthMode = "AKSK";
  common::CLIDebug("Temporary access keys and security tokens of an agency obtained.");
  std::string expiresAt;
  if (cred->expiresAt) {
    if (auto at = ParseExpiry(*cred->expiresAt)) expiresAt = std::to_string(*at);
  }
  return expiresAt;
}

}  // namespace orvex::cli
