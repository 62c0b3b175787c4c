#include "cli/identity_agency.h"

#include "cli/assume_role.h"
#include "cli/credentials.h"
#include "cli/identity_token.h"
#include "cli/qvm_agency.h"
#include "cli/service_hooks.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "model/profile_choice.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kAgencyTargetNames[] = {"cli-agency-domain-id", "cli-agency-domain-name",
                                                   "cli-agency-name"};
constexpr std::string_view kAkSkNames[] = {"access-key", "secret-key", "security-token"};
constexpr std::string_view kAccountNames[] = {"username", "password", "domain"};

// Typed name (exactly as typed or inserted) -> body member.
const std::map<std::string, std::string, std::less<>>& AgencyCopyTable() {
  static const std::map<std::string, std::string, std::less<>> m = {
      {"cli-agency-domain-id", "auth.identity.assume_role.domain_id"},
      {"cli-agency-domain-name", "auth.identity.assume_role.domain_name"},
      {"cli-agency-name", "auth.identity.assume_role.agency_name"},
      {"project-id", "auth.scope.project.id"},
      {"region", "auth.scope.project.name"},
  };
  return m;
}

bool AnyAgencyTarget(const common::InputParams& auth) { return AnyParamTyped(auth, kAgencyTargetNames); }
bool AnyAkSk(const common::InputParams& auth) { return AnyParamTyped(auth, kAkSkNames); }
bool AnyAccount(const common::InputParams& auth) { return AnyParamTyped(auth, kAccountNames); }
bool AnyToken(const common::InputParams& auth) { return config::FindReservedParam(auth, "X-Auth-Token") != nullptr; }

bool TargetIsAkSk(const model::Context& ctx) { return ctx.Command->Profile->AuthMode == "AKSK"; }
std::string_view ModeName(const model::Context& ctx) { return TargetIsAkSk(ctx) ? "AssumeRole" : "agency"; }

common::CliErrorType MissingInProfile(const model::Context& ctx, const config::Profile& p, std::string_view names) {
  return common::UseTagError(common::GetMessageWithThreeParam("PARAM_CANNOT_BE_EMPTY_WHEN_AUTH_MODE_ASSUMED_ERROR",
                                                              ModeName(ctx), p.ProfileName, names));
}

// The last request of every source branch.
common::Result<void> finishWithSource(model::Context& ctx, const config::Profile& source) {
  if (TargetIsAkSk(ctx)) {
    auto r = obtainAssumeRoleAKSK(ctx, source);
    if (!r) common::DebugAndLog("Failed to get temporary access keys and security tokens. Cause: " + r.error().errMessage);
    return r;
  }
  auto r = obtainAgToken(ctx, source);
  if (!r) common::DebugAndLog("Failed to get agency token. Cause: " + r.error().errMessage);
  return r;
}

}  // namespace

void insertAgencyTarget(common::InputParams& auth, const config::Profile& p) {
  if (!p.AgencyDomainId.empty()) auth["cli-agency-domain-id"] = NewBodyParam(p.AgencyDomainId);
  if (!p.AgencyDomainName.empty()) auth["cli-agency-domain-name"] = NewBodyParam(p.AgencyDomainName);
  auth["cli-agency-name"] = NewBodyParam(p.AgencyName);
}

common::Result<void> prepareAgencyTarget(model::Context& ctx, std::string_view modeName,
                                         std::string_view targetMode) {
  if (AnyAgencyTarget(ctx.AuthParams)) {
    if (auto r = config::AllParamForAgExist(ctx.AuthParams); !r) return r;
  }
  if (auto r = checkModeByAuthParams(ctx.Options, modeName); !r) return r;
  config::Profile& target = *ctx.Command->Profile;
  target.AuthMode = std::string(targetMode);
  const TempKeySettings keys = ConfiguredTempKeySettings(*ctx.Command);
  return target.SetKeyAndNonceByDea(keys.dea, keys.authEncrypt);
}

common::Result<void> buildProfileByAg(model::Context& ctx) {
  if (auto r = buildTempAgProfile(ctx); !r) return r;
  return getAgToken(ctx);
}

common::Result<void> buildTempAgProfile(model::Context& ctx) { return prepareAgencyTarget(ctx, "agency", "token"); }

common::Result<void> getAgToken(model::Context& ctx) {
  if (auto source = config::FindReservedParam(ctx.AuthParams, "cli-source-profile")) {
    return getAgTokenBySourceProfile(ctx, source->Value);
  }
  if (AnyAkSk(ctx.AuthParams)) return getAgTokenByAkSk(ctx);
  if (AnyAccount(ctx.AuthParams)) return getAgTokenByAccount(ctx);
  if (AnyToken(ctx.AuthParams)) return getAgTokenByToken(ctx);
  return getAgTokenByProfile(ctx);
}

common::Result<void> getAgTokenBySourceProfile(model::Context& ctx, std::string_view sourceName) {
  if (AnyAkSk(ctx.AuthParams) || AnyAccount(ctx.AuthParams) || AnyToken(ctx.AuthParams)) {
    return common::Fail(common::UseTagError(common::GetMessage("SOURCE_PROFILE_CAN_NOT_SPECIFY_WITH_OTHERS_ERROR")));
  }
  model::Command& cmd = *ctx.Command;
  if (!cmd.Conf) cmd.Conf = std::make_shared<config::Conf>();
  config::Profile source;
  if (auto r = config::SourceProfileValid(*cmd.Conf, ctx.Options, sourceName, &source); !r) return r;
  if (!AnyAgencyTarget(ctx.AuthParams)) {
    // The agency target comes from the command's own profile.
    if (auto r = model::SetCustomProfile(cmd, ctx.Options); !r) return r;
    const config::Profile& own = *cmd.Conf->CustomProfile;
    if (own.AgencyDomainId.empty() && own.AgencyDomainName.empty()) {
      return common::Fail(MissingInProfile(ctx, own, "cli-agency-domain-id/cli-agency-domain-name"));
    }
    if (own.AgencyName.empty()) return common::Fail(MissingInProfile(ctx, own, "cli-agency-name"));
    insertAgencyTarget(ctx.AuthParams, own);
  }
  return finishWithSource(ctx, source);
}

common::Result<void> getAgTokenByAkSk(model::Context& ctx) {
  config::Profile source;
  if (auto r = buildTempAKSKProfile(ctx, source); !r) return r;
  return finishWithSource(ctx, source);
}

common::Result<void> getAgTokenByAccount(model::Context& ctx) {
  config::Profile source;
  if (auto r = buildTempTokenProfile(ctx, source); !r) return r;
  if (auto r = obtainAccountToken(ctx, source, true); !r) {
    common::DebugAndLog("Failed to get token. Cause: " + r.error().errMessage);
    return r;
  }
  return finishWithSource(ctx, source);
}

common::Result<void> getAgTokenByToken(model::Context& ctx) {
  config::Profile source;
  if (auto r = buildTempInputTokenProfile(ctx, source); !r) return r;
  return finishWithSource(ctx, source);
}

common::Result<void> getAgTokenByProfile(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  if (auto r = model::SetCustomProfile(cmd, ctx.Options); !r) return r;
  const config::Profile& own = *cmd.Conf->CustomProfile;
  if (own.SourceProfile.empty()) return common::Fail(MissingInProfile(ctx, own, "cli-source-profile"));
  config::Profile source;
  if (auto r = config::SourceProfileValid(*cmd.Conf, ctx.Options, own.SourceProfile, &source); !r) return r;
  return finishWithSource(ctx, source);
}

common::Result<void> convertAgProfileToTokenProfile(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  config::Profile& p = *cmd.Profile;
  if (p.AuthMode != "agency") return {};
  if (auto r = p.IsValid(); !r) return r;
  config::Profile source;
  if (auto r = config::SourceProfileValid(*cmd.Conf, ctx.Options, p.SourceProfile, &source); !r) return r;
  insertAgencyTarget(ctx.AuthParams, p);
  auto cache = CacheOfConfiguredProfile(cmd.Conf.get(), p.ProfileName);
  auto r = obtainAgToken(ctx, source, cache ? &*cache : nullptr);
  if (!r) common::DebugAndLog("Failed to get agency token. Cause: " + r.error().errMessage);
  return r;
}

common::Result<void> obtainAgToken(model::Context& ctx, config::Profile source, const CredentialCache* cache) {
  model::Command& cmd = *ctx.Command;
  config::Profile& target = *cmd.Profile;
  auto iamCtx = model::NewMiddleContext(cmd.Conf, cmd.Profile);
  auto body = replaceObtainAgTokenParam(ctx.AuthParams, cmd.HasProjectIdParam, target);
  if (!body) return common::Fail(common::UseTagError(body.error()));
  // A kept token is looked up before the identity hosts are resolved.
  const std::string key = cache ? CacheKey(kCreateAgencyToken, *body, SourceFingerprint(source)) : std::string();
  if (cache && UseCachedToken(*cache, key, target)) {
    target.AuthMode = "token";
    return {};
  }
  iamCtx->BodyParams = std::move(*body);
  if (auto r = buildIamCommand(*iamCtx, kCreateAgencyToken); !r) return r;
  auto token = processObtainAgToken(*iamCtx, std::move(source));
  if (!token) return common::Fail(token.error());
  target.AuthMode = "token";
  if (auto r = target.SetToken("cli-x-auth-token", token->Token.view()); !r) {
    return common::Fail(common::CliTagError(r.error()));
  }
  if (cache) StoreCachedToken(*cache, key, token->Token.view(), token->ExpiresAt);
  token->Token.Clear();
  common::CLIDebug("Agency token obtained.");
  return {};
}

common::Result<void> prepareObtainAgTokenParam(model::Context& iamCtx, const common::InputParams& auth,
                                               bool hasProjectId) {
  auto body = replaceObtainAgTokenParam(auth, hasProjectId, *iamCtx.Command->Profile);
  if (!body) return common::Fail(common::UseTagError(body.error()));
  iamCtx.BodyParams = std::move(*body);
  return buildIamCommand(iamCtx, kCreateAgencyToken);
}

common::Result<common::InputParams> replaceObtainAgTokenParam(const common::InputParams& auth, bool hasProjectId,
                                                              const config::Profile& target) {
  common::InputParams body;
  body["auth.identity.methods"] = NewBodyParam("assume_role");
  for (const auto& [typed, param] : auth) {
    auto row = AgencyCopyTable().find(typed);
    if (row != AgencyCopyTable().end() && param) body[row->second] = NewBodyParam(param->Value);
  }
  if (IsGlobalService()) {
    buildGlobalScopeForAgToken(auth, body);
    return body;
  }
  // A typed project id already scopes the token to that project.
  if (!body.contains("auth.scope.project.id")) {
    const std::map<std::string, std::string> keys = {{"project-id", "auth.scope.project.id"},
                                                     {"region", "auth.scope.project.name"}};
    if (auto r = buildAuthScopeParam(body, hasProjectId, keys, target); !r) return common::Fail(r.error());
  }
  return body;
}

void buildGlobalScopeForAgToken(const common::InputParams& auth, common::InputParams& body) {
  if (auto it = auth.find("cli-agency-domain-id"); it != auth.end() && it->second) {
    body["auth.scope.domain.id"] = NewBodyParam(it->second->Value);
  }
  if (auto it = auth.find("cli-agency-domain-name"); it != auth.end() && it->second) {
    body["auth.scope.domain.name"] = NewBodyParam(it->second->Value);
  }
}

common::Result<IdentityToken> processObtainAgToken(model::Context& iamCtx, config::Profile source) {
  if (source.AuthMode == "qvmAgency") {
    if (auto r = getQvmAgTempAKSK(source); !r) return common::Fail(r.error());
  }
  return obtainAgencyTokenFromRemote(iamCtx, source);
}

common::Result<IdentityToken> obtainAgencyTokenFromRemote(model::Context& iamCtx, const config::Profile& source) {
  return sendToIamHosts<IdentityToken>(iamCtx, &source, [](model::HttpRequest& req) {
    return obtainTokenFromReq(req);
  });
}

}  // namespace orvex::cli
