#include <string>
#include <tuple>

#include "common/console.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "sso/clock.h"
#include "sso/json_fields.h"
#include "sso/portal_requests.h"
#include "sso/sso_errors.h"
#include "sso/sso_login.h"
#include "sso/token_polling.h"
#include "util/paths.h"

namespace orvex::sso {
namespace {

common::CliErrorType NotLoggedIn(const config::Profile& p) {
  return common::UseTagError(common::GetMessageWithThreeParam("CONFIG_NO_SSO_LOGIN_ERROR", p.ProfileName,
                                                              util::CliName, p.ProfileName));
}

common::CliErrorType WrongParam(const config::Profile& p, std::string_view param, std::string_view value) {
  return common::UseTagError(
      common::GetMessageWithThreeParam("SSO_PARAM_WRONG_ERROR", p.ProfileName, param, value));
}

}  // namespace

bool isStsTokenValid(const std::optional<config::StsToken>& t) {
  if (!t || t->AccessKeyId.empty() || t->SecretAccessKey.empty() || t->SecurityToken.empty()) return false;
  long long expiresAt = 0;
  return config::ParseDecimalInt(t->ExpiresAt, expiresAt) && NowSeconds() < expiresAt;
}

common::Result<void> GetStsTokenBySso(config::Conf& conf, config::Profile& p) {
  if (p.AuthMode != "SSO") return {};
  if (!p.SsoAuth || !p.SsoAuth->AccessTokenResult) return common::Fail(NotLoggedIn(p));
  if (isStsTokenValid(p.SsoAuth->StsToken)) return {};
  if (auto r = checkAccessTokenExpireAtTime(p); !r) return r;
  auto token = p.GetAccessToken();
  if (!token) return common::Fail(common::UseTagError(token.error()));

  const std::string accountName = p.SsoParam ? p.SsoParam->AccountName : std::string();
  const std::string permissionSet = p.SsoParam ? p.SsoParam->PermissionSetName : std::string();
  if (p.SsoAuth->AccountId.empty()) {
    if (accountName.empty()) return common::Fail(NotLoggedIn(p));
    if (!getAccountId(p, token->view())) return common::Fail(WrongParam(p, "AccountName", accountName));
  }
  if (p.SsoAuth->AgencyUrn.empty()) {
    if (permissionSet.empty()) return common::Fail(NotLoggedIn(p));
    if (!getAgencyUrn(p, token->view(), p.SsoAuth->AccountId)) {
      return common::Fail(WrongParam(p, "PermissionSetName", permissionSet));
    }
  }
  auto fetched = getStsTokenAndAssignment(p, token->view());
  token->Clear();
  if (!fetched) return fetched;
  if (conf.Configuration) {
    if (!conf.Configuration->ModifyAndSaveProfile(p)) {
      common::DebugAndLog(common::Sprintf("Record the sso auth message to profile %s failed.", p.ProfileName));
    }
  }
  return {};
}

common::Result<void> getStsTokenAndAssignment(config::Profile& p, std::string_view accessToken) {
  auto creds = sendRequestForStsToken(accessToken, p.SsoAuth->AccountId, p.SsoAuth->AgencyUrn);
  if (!creds) return common::Fail(creds.error());
  const auto missing = [](std::string_view name) {
    return LoginError("Response body has no " + std::string(name) + ".", common::ErrTag::OpenApi);
  };
  std::optional<std::string> ak, sk, st;
  // The plain copies are wiped however the answer is left.
  struct Wipe {
    std::optional<std::string>* texts[3];
    nlohmann::json& answer;
    ~Wipe() {
      for (auto* t : texts) {
        if (*t) config::ClearByteMemory(**t);
      }
      for (auto& [key, value] : answer.items()) {
        if (value.is_string()) config::ClearByteMemory(value.get_ref<std::string&>());
      }
    }
  } wipe{{&ak, &sk, &st}, *creds};
  ak = NonEmptyText(*creds, "access_key_id");
  if (!ak) return common::Fail(missing("access_key_id"));
  sk = NonEmptyText(*creds, "secret_access_key");
  if (!sk) return common::Fail(missing("secret_access_key"));
  st = NonEmptyText(*creds, "session_token");
  if (!st) return common::Fail(missing("session_token"));
  auto expiration = NonZeroNumber(*creds, "expiration");
  if (!expiration) return common::Fail(missing("expiration"));
  // Held to the limits of the typed options, so that the profile never
  // grows past what the configuration file may hold.
  for (const auto& [option, member, value] : {std::tuple{"access-key", "access_key_id", &*ak},
                                              std::tuple{"secret-key", "secret_access_key", &*sk},
                                              std::tuple{"security-token", "session_token", &*st}}) {
    if (auto r = config::CheckParamLen(option, member, *value); !r) {
      return common::Fail(LoginError(r.error().errMessage, common::ErrTag::OpenApi));
    }
  }
  return p.SetStsToken(*ak, *sk, std::to_string(*expiration), *st);
}

}  // namespace orvex::sso
