// The single-sign-on values of a profile: access token, temporary
// credentials and the reset of cached state.
#include <chrono>

#include "common/console.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "config/profile.h"

namespace orvex::config {
namespace {

long long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

common::CliErrorType SetContentError(std::string_view name) {
  return common::CliTagError(common::GetMessageWithOneParam("SET_CONFIGURE_CONTENT_PARAM_ERROR", name));
}

}  // namespace

bool IsClientIdAndSecretValid(const std::optional<ClientIdAndSecret>& reg, long long nowSeconds) {
  if (!reg || reg->ClientId.empty() || reg->ClientSecret.empty()) return false;
  long long expires = 0;
  if (!ParseDecimalInt(reg->ExpiresAt, expires)) return false;
  return expires > nowSeconds + 300;
}

bool IsClientIdAndSecretValid(const std::optional<ClientIdAndSecret>& reg) {
  return IsClientIdAndSecretValid(reg, NowSeconds());
}

common::Result<void> Profile::SetAccessTokenResult(const std::optional<AccessTokenResult>& result) {
  if (!result || (result->AccessToken.empty() && result->ExpiresAt.empty())) return {};
  AccessTokenResult stored;
  stored.ExpiresAt = result->ExpiresAt;
  if (!result->AccessToken.empty()) {
    auto v = storeValue(result->AccessToken, "accessToken");
    if (!v) return common::Fail(SetContentError("AccessToken"));
    stored.AccessToken = std::move(*v);
  }
  if (!SsoAuth) SsoAuth.emplace();
  SsoAuth->AccessTokenResult = std::move(stored);
  return {};
}

common::Result<SecretBytes> Profile::GetAccessToken() const {
  if (!SsoAuth || !SsoAuth->AccessTokenResult || SsoAuth->AccessTokenResult->AccessToken.empty()) {
    return SecretBytes();
  }
  return readValue(SsoAuth->AccessTokenResult->AccessToken);
}

common::Result<void> Profile::SetStsToken(std::string_view ak, std::string_view sk, std::string_view expiresAt,
                                          std::string_view securityToken) {
  StsToken t;
  t.ExpiresAt = std::string(expiresAt);
  struct Item {
    std::string_view plain;
    std::string* field;
    const char* what;
    const char* name;
  } items[] = {{ak, &t.AccessKeyId, "AK", "StsToken.AccessKeyId"},
               {sk, &t.SecretAccessKey, "SK", "StsToken.SecretAccessKey"},
               {securityToken, &t.SecurityToken, "security token", "StsToken.SecurityToken"}};
  for (auto& it : items) {
    if (it.plain.empty()) continue;
    auto v = storeValue(it.plain, it.what);
    if (!v) return common::Fail(SetContentError(it.name));
    *it.field = std::move(*v);
  }
  if (ak.empty() && sk.empty() && expiresAt.empty() && securityToken.empty()) return {};
  if (!SsoAuth) SsoAuth.emplace();
  SsoAuth->StsToken = std::move(t);
  return {};
}

common::Result<AkSkToken> Profile::GetStsToken() const {
  AkSkToken out;
  if (!SsoAuth || !SsoAuth->StsToken) return out;
  const config::StsToken& t = *SsoAuth->StsToken;
  const std::pair<const std::string*, const char*> fields[] = {
      {&t.AccessKeyId, "cli-access-key"}, {&t.SecretAccessKey, "cli-secret-key"},
      {&t.SecurityToken, "cli-security-token"}};
  SecretBytes* outs[] = {&out.Ak, &out.Sk, &out.SecurityToken};
  for (int i = 0; i < 3; ++i) {
    auto v = readValue(*fields[i].first);
    if (!v) {
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("INVALID_PROFILE_VALUE_ERROR", fields[i].second, v.error().errMessage)));
    }
    *outs[i] = std::move(*v);
  }
  return out;
}

void Profile::ResetSsoAllAuth() {
  if (!SsoAuth) return;
  if (IsClientIdAndSecretValid(SsoAuth->ClientIdAndSecret)) {
    config::SsoAuth kept;
    kept.ClientIdAndSecret = SsoAuth->ClientIdAndSecret;
    SsoAuth = std::move(kept);
  } else {
    SsoAuth.reset();
  }
}

}  // namespace orvex::config
