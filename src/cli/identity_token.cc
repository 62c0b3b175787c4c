/*
 * Obtains identity tokens in two ways, from typed account options or by exchanging the token a
 * profile already holds, and writes the result into a profile. Both ways first collect body
 * members under dotted names, then let buildIamCommand serialise them and
 * obtainAccountTokenFromRemote send them. The exchange can also be answered from a cache, which is
 * asked between collecting and building. Secrets are overwritten once the request has been sent,
 * so values derived from them, such as the cache key, must be computed earlier.
 */
#include "cli/identity_token.h"

#include "cli/identity_request.h"
#include "cli/service_hooks.h"
#include "common/console.h"
#include "common/messages.h"
#include "config/param_tables.h"
#include "util/log.h"

namespace orvex::cli {
namespace {

// Built on first use, as every table here: most runs never ask for a token.
const std::map<std::string, std::string>& ProjectScopeKeys() {
  // The region is sent as the name of a project, so a token can be scoped without knowing a
  // project id.
  static const std::map<std::string, std::string> m = {
      {"project-id", "auth.scope.project.id"},
      {"region", "auth.scope.project.name"},
  };
  return m;
}

// Typed account option (short or cli- form) -> body member.
const std::map<std::string, std::string, std::less<>>& AccountMembers() {
  static const std::map<std::string, std::string, std::less<>> m = {
      {"username", "auth.identity.password.user.name"},
      {"password", "auth.identity.password.user.password"},
      {"domain", "auth.identity.password.user.domain.name"},
  };
  return m;
}

// A profile held elsewhere, lent to an identity-request context.
std::shared_ptr<config::Profile> Borrowed(config::Profile& p) {
  // The deleter does nothing, since the profile belongs to someone else and must not be freed
  // here. The profile therefore has to outlive the context that borrows it.
  return std::shared_ptr<config::Profile>(&p, [](config::Profile*) {});
}

// Wipes the secret values an identity context carried.
void WipeRequest(model::Context& iamCtx) {
  // Only parameters marked as secret are overwritten. The body text goes as well, because
  // buildIamCommand has written the same secrets into it.
  for (auto& [name, param] : iamCtx.BodyParams) {
    if (param && param->IsEncrypt) config::ClearByteMemory(param->Value);
  }
  if (iamCtx.Command) config::ClearByteMemory(iamCtx.Command->Request.Body.data);
}

}  // namespace

common::Result<void> buildAuthScopeParam(common::InputParams& body, bool hasProjectId,
                                         const std::map<std::string, std::string>& keys,
                                         const config::Profile& p) {
  // The project id wins over the region, but only if the caller says one was given; an id merely
  // present in the profile is ignored. If the flag is set and the id is empty, the region is used,
  // and without a region the call fails.
  if (hasProjectId && !p.ProjectId.empty()) {
    // at() throws for a missing key, so a map passed in needs both "project-id" and "region".
    body[keys.at("project-id")] = NewBodyParam(p.ProjectId);
    return {};
  }
  if (p.Region.empty()) {
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "cli-region")});
  }
  body[keys.at("region")] = NewBodyParam(p.Region);
  return {};
}

common::Result<common::InputParams> replaceObtainTokenParam(const common::InputParams& auth,
                                                            const config::Profile& p, bool hasProjectId,
                                                            bool noScope) {
  common::InputParams body;
  body["auth.identity.methods"] = NewBodyParam("password");
  const auto& aliases = config::reservedParamNames();
  for (const auto& [typed, param] : auth) {
    // Each option is compared with the short name and with its long form from the reserved names,
    // and both lead to the same member. Options that match neither are left out of the body.
    for (const auto& [shortName, member] : AccountMembers()) {
      auto alias = aliases.find(shortName);
      if (param && (typed == shortName || (alias != aliases.end() && typed == alias->second))) {
        body[member] = NewBodyParam(param->Value, shortName == "password");
      }
    }
  }
  // Without a scope neither project id nor region is needed, so an empty region is no error on
  // this path.
  if (noScope || IsGlobalService()) return body;
  if (auto r = buildAuthScopeParam(body, hasProjectId, ProjectScopeKeys(), p); !r) return common::Fail(r.error());
  return body;
}

common::Result<common::InputParams> replaceExchangeTokenParam(const config::Profile& p, bool hasProjectId) {
  common::InputParams body;
  body["auth.identity.methods"] = NewBodyParam("token");
  auto token = p.GetToken();
  // An unreadable token and an empty one are reported differently: the first carries the cause,
  // the second only says that the value is empty.
  if (!token) {
    return common::Fail(common::CliErrorType{common::GetMessageWithTwoParam(
        "INVALID_PROFILE_VALUE_ERROR", "cli-x-auth-token", token.error().errMessage)});
  }
  if (token->empty()) {
    return common::Fail(common::CliErrorType{
        common::GetMessageWithTwoParam("PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "token", "cli-x-auth-token")});
  }
  // Marked secret so that WipeRequest overwrites it later.
  body["auth.identity.token.id"] = NewBodyParam(token->str(), true);
  if (IsGlobalService()) return body;
  if (auto r = buildAuthScopeParam(body, hasProjectId, ProjectScopeKeys(), p); !r) return common::Fail(r.error());
  return body;
}

// The context must already have a command with a profile, as both are dereferenced unchecked.
common::Result<void> prepareObtainAccountTokenParam(model::Context& iamCtx, const common::InputParams& auth,
                                                    bool hasProjectId, bool noScope) {
  auto body = replaceObtainTokenParam(auth, *iamCtx.Command->Profile, hasProjectId, noScope);
  if (!body) return common::Fail(common::UseTagError(body.error()));
  // Has to precede buildIamCommand, which serialises BodyParams into the request at once; members
  // added later would not be sent.
  iamCtx.BodyParams = std::move(*body);
  return buildIamCommand(iamCtx, kCreateUserTokenByPassword);
}

// Collects and builds in one go. exchangeCurrentToken does the two steps itself, because its cache
// lookup belongs between them.
common::Result<void> buildExchangeTokenCtx(model::Context& iamCtx, bool hasProjectId) {
  auto body = replaceExchangeTokenParam(*iamCtx.Command->Profile, hasProjectId);
  if (!body) return common::Fail(common::UseTagError(body.error()));
  iamCtx.BodyParams = std::move(*body);
  return buildIamCommand(iamCtx, kCreateScopedToken);
}

common::Result<void> obtainAccountToken(model::Context& ctx, config::Profile& target, bool noScope) {
  // The request gets a context of its own, so building it does not overwrite the service,
  // operation and request of the user's command.
  auto iamCtx = model::NewMiddleContext(ctx.Command->Conf, ctx.Command->Profile);
  if (auto r = prepareObtainAccountTokenParam(*iamCtx, ctx.AuthParams, ctx.Command->HasProjectIdParam, noScope);
      !r) {
    return r;
  }
  auto token = obtainAccountTokenFromRemote(*iamCtx);
  // Done before the result is looked at, so the password text is cleared from the body after a
  // failure too.
  config::ClearByteMemory(iamCtx->Command->Request.Body.data);
  if (!token) return common::Fail(token.error());
  auto stored = target.SetToken("cli-x-auth-token", token->Token.view());
  // Cleared only after SetToken has read the view, and before the early return, so both outcomes
  // pass here.
  token->Token.Clear();
  if (!stored) return stored;
  common::CLIDebug("Token obtained.");
  return {};
}

common::Result<void> exchangeCurrentToken(model::Context& ctx, config::Profile& p, const CredentialCache* cache) {
  // Other modes and profiles without a token are left as they are, which counts as success.
  if (p.AuthMode != "token" || p.XAuthToken.empty()) return {};
  auto iamCtx = model::NewMiddleContext(ctx.Command->Conf, Borrowed(p));
  // A typed project id must reach the profile and the flag before the body is built, because the
  // scope is chosen from these two.
  if (auto projectId = config::ReservedParamValue(ctx.Options, "cli-x-project-id"); !projectId.empty()) {
    if (auto r = p.SetProjectId("project_id", projectId); !r) return r;
    ctx.Command->HasProjectIdParam = true;
  }
  auto body = replaceExchangeTokenParam(p, ctx.Command->HasProjectIdParam);
  if (!body) return common::Fail(common::UseTagError(body.error()));
  iamCtx->BodyParams = std::move(*body);
  // The body names the token and its scope: the key of a kept token. It is
  // looked up before anything else, so a kept token costs no lookup at all.
  const std::string key = cache ? CacheKey(kCreateScopedToken, iamCtx->BodyParams, "") : std::string();
  // Without a cache the key stays empty and is never used, as both the lookup and the store test
  // the pointer first.
  if (cache && UseCachedToken(*cache, key, p)) {
    WipeRequest(*iamCtx);
    return {};
  }
  if (auto r = buildIamCommand(*iamCtx, kCreateScopedToken); !r) {
    WipeRequest(*iamCtx);
    return r;
  }
  auto token = obtainAccountTokenFromRemote(*iamCtx);
  // Runs for success and failure alike; the answer's token is a separate value and is not
  // affected.
  WipeRequest(*iamCtx);
  if (!token) return common::Fail(token.error());
  if (auto r = p.SetToken("X-Auth-Token", token->Token.view()); !r) {
    token->Token.Clear();
    return common::Fail(common::CliTagError(r.error()));
  }
  // Stored only once the profile has accepted the token, and before Clear, which would empty the
  // view. The expiry may be empty if the answer named none.
  if (cache) StoreCachedToken(*cache, key, token->Token.view(), token->ExpiresAt);
  token->Token.Clear();
  common::CLIDebug("Token exchanged.");
  return {};
}

void logWhenExchangeTokenFailed(const common::CliErrorType& err) {
  // The cause goes to the log and the debug trace, while the warning on the console is a fixed
  // message without it.
  const std::string text = "Failed to exchange token. Cause: " + err.errMessage;
  util::CliLogWarning(text);
  common::CLIDebug(text);
  common::Warnln(common::GetMessage("EXCHANGE_CURRENT_TOKEN_FAILED_TIPS"));
}

}  // namespace orvex::cli
