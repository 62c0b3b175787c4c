#include "sso/sso_login.h"

#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "sso/browser.h"
#include "sso/clock.h"
#include "sso/list_prompt.h"
#include "sso/oidc_requests.h"
#include "sso/portal_requests.h"
#include "sso/token_polling.h"
#include "sso/sso_errors.h"

namespace orvex::sso {
namespace {

// The stored registration is usable and its secret reads back.
bool RegistrationUsable(const config::Profile& p) {
  const auto& reg = p.SsoAuth->ClientIdAndSecret;
  if (!config::IsClientIdAndSecretValid(reg, NowSeconds())) return false;
  auto secret = p.GetEncryptCustomValue(reg->ClientSecret);
  return secret && !secret->empty();
}

// A new client registration, its secret kept encrypted in the profile.
common::Result<void> registerClient(config::Profile& p) {
  auto reg = sendRequestForClientIdAndSecret();
  if (!reg) {
    p.SsoAuth->ClientIdAndSecret.reset();
    return common::Fail(reg.error());
  }
  auto stored = p.SetEncryptCustomValue("clientSecret", reg->ClientSecret);
  config::ClearByteMemory(reg->ClientSecret);
  if (!stored) {
    p.SsoAuth->ClientIdAndSecret.reset();
    return common::Fail(LoginError(stored.error().errMessage, common::ErrTag::Cli));
  }
  p.SsoAuth->ClientIdAndSecret = config::ClientIdAndSecret{reg->ClientId, std::move(*stored), reg->ExpiresAt};
  return {};
}

common::Result<DeviceCode> getDeviceCode(const config::Profile& p, std::string_view startUrl) {
  if (!p.SsoAuth || !p.SsoAuth->ClientIdAndSecret) {
    return common::Fail(LoginError("No client id.", common::ErrTag::Cli));
  }
  const config::ClientIdAndSecret& reg = *p.SsoAuth->ClientIdAndSecret;
  auto secret = p.GetEncryptCustomValue(reg.ClientSecret);
  if (!secret) return common::Fail(LoginError(secret.error().errMessage, common::ErrTag::Cli));
  return sendRequestForDeviceCode(reg.ClientId, secret->view(), startUrl);
}

// Debug tracing is off while the user signs in; the former state comes back
// on every way out.
class DebugPause {
 public:
  DebugPause() : saved_(common::DebugFlag) { common::DebugFlag = false; }
  ~DebugPause() { Restore(); }
  void Restore() { common::DebugFlag = saved_; }

 private:
  bool saved_;
};

struct ChoiceWords {
  std::string_view param;    // "AccountName" / "PermissionSetName"
  std::string_view prompt;   // "Choose account name:"
  std::string_view missing;  // "no accountId"
};

common::Result<std::string> choose(const NameMap& map, const std::string& configured, const ChoiceWords& w) {
  if (!configured.empty()) {
    auto it = map.find(configured);
    if (it == map.end()) {
      return common::Fail(
          common::UseTagError(common::GetMessageWithTwoParam("SSO_LOGIN_PARAM_WRONG_ERROR", w.param, configured)));
    }
    return it->second;
  }
  std::vector<std::string> names;
  for (const auto& [name, id] : map) names.push_back(name);
  auto chosen = SelectFromList(w.prompt, names);
  // An answer that ended or was interrupted stays one.
  if (!chosen) return common::Fail(LoginError(chosen.error().errMessage, common::ErrTag::Use, chosen.error().kind));
  auto it = map.find(*chosen);
  if (it == map.end()) return common::Fail(LoginError(w.missing, common::ErrTag::OpenApi));
  return it->second;
}

}  // namespace

common::Result<void> SsoLogin(config::Profile& p) {
  SetOidcHost(OidcHostForRegion(p.SsoParam ? p.SsoParam->SsoRegion : std::string()));
  auto r = getSsoToken(p);
  ReapBrowserProcesses();
  return r;
}

common::Result<void> getSsoToken(config::Profile& p) {
  if (!p.SsoAuth) {
    p.SsoAuth = config::SsoAuth{};
    p.SsoAuth->ClientIdAndSecret = config::ClientIdAndSecret{};
    p.SsoAuth->AccessTokenResult = config::AccessTokenResult{};
  }
  if (!RegistrationUsable(p)) {
    if (auto r = registerClient(p); !r) return r;
  }
  const std::string startUrl = p.SsoParam ? p.SsoParam->StartUrl : std::string();
  auto code = getDeviceCode(p, startUrl);
  if (!code) return common::Fail(code.error());
  // Only a secure web address is handed to a browser or shown to follow.
  if (!IsOpenableUrl(code->VerificationUri)) {
    return common::Fail(
        LoginError("The verification address is not an https address.", common::ErrTag::OpenApi));
  }
  const std::string spinnerText = visitBrowser(code->VerificationUri);

  DebugPause pause;
  auto token = getAccountToken(p, *code, spinnerText);
  if (!token) return common::Fail(token.error());
  config::SecretBytes plain(token->AccessToken);
  auto stored = p.SetAccessTokenResult(*token);
  config::ClearByteMemory(token->AccessToken);
  pause.Restore();
  if (!stored) return common::Fail(LoginError(stored.error().errMessage, common::ErrTag::Cli));

  if (auto r = getAccountId(p, plain.view()); !r) return r;
  return getAgencyUrn(p, plain.view(), p.SsoAuth->AccountId);
}

common::Result<void> getAccountId(config::Profile& p, std::string_view accessToken) {
  auto map = sendRequestForAccountId(accessToken);
  if (!map) return common::Fail(map.error());
  auto id = choose(*map, p.SsoParam ? p.SsoParam->AccountName : std::string(),
                   {"AccountName", "Choose account name:", "no accountId"});
  if (!id) return common::Fail(id.error());
  if (!p.SsoAuth) p.SsoAuth = config::SsoAuth{};
  p.SsoAuth->AccountId = std::move(*id);
  return {};
}

common::Result<void> getAgencyUrn(config::Profile& p, std::string_view accessToken, std::string_view accountId) {
  auto map = sendRequestForPermissionSetName(accessToken, accountId);
  if (!map) return common::Fail(map.error());
  auto urn = choose(*map, p.SsoParam ? p.SsoParam->PermissionSetName : std::string(),
                    {"PermissionSetName", "Choose permission set name:", "no agencyUrn"});
  if (!urn) return common::Fail(urn.error());
  if (!p.SsoAuth) p.SsoAuth = config::SsoAuth{};
  p.SsoAuth->AgencyUrn = std::move(*urn);
  return {};
}

}  // namespace orvex::sso
