#include "model/cred_attach.h"

#include "common/messages.h"
#include "common/param_model.h"
#include "model/sign_aksk.h"
#include "model/sign_derived.h"

namespace orvex::model {

namespace {

common::CliErrorType emptyAkSk() {
  return common::UseTagError(
      common::GetMessageWithTwoParam("PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "AKSK", "cli-access-key,cli-secret-key"));
}

common::Result<void> signDerivedFor(HttpRequest& req, const config::AkSkToken& c, const config::Profile& p) {
  return signDerivedAKSK(req, c.Ak.view(), c.Sk.view(), c.SecurityToken.view(), kDerivedSignService, p.Region);
}

}  // namespace

common::Result<void> credAKSK(HttpRequest& req, std::string_view accessKey, std::string_view secretKey,
                              std::string_view securityToken) {
  if (accessKey.empty() || secretKey.empty()) return common::Fail(emptyAkSk());
  if (!securityToken.empty()) req.headers.Add("X-Security-Token", std::string(securityToken));
  std::string date = req.headers.Get(kHeaderXDate);
  std::string auth = req.headers.Get("Authorization");
  if (date.empty() && auth.empty()) {
    Signer signer{std::string(accessKey), std::string(secretKey)};
    if (!signer.Sign(req)) return common::Fail(common::CliTagError(common::GetMessage("INVALID_AKSK_ERROR")));
    return {};
  }
  if (!date.empty()) req.headers.Set(kHeaderXDate, date);
  if (!auth.empty()) req.headers.Set("Authorization", auth);
  return {};
}

common::Result<void> GetCred(HttpRequest& req, const config::Profile& profile, std::string_view authMode) {
  namespace mode = common::auth_mode;
  if (authMode == mode::SSO) {
    auto creds = profile.GetStsToken();
    if (!creds) return common::Fail(creds.error());
    if (profile.AuthType == "derivedSign") return signDerivedFor(req, *creds, profile);
    return credAKSK(req, creds->Ak.view(), creds->Sk.view(), creds->SecurityToken.view());
  }
  if (authMode == mode::Token) {
    auto token = profile.GetToken();
    if (!token) {
      return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
          "INVALID_PROFILE_VALUE_ERROR", "cli-x-auth-token", token.error().errMessage)));
    }
    if (token->empty()) {
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "token", "cli-x-auth-token")));
    }
    req.headers.Add("X-Auth-Token", token->str());
    return {};
  }
  auto creds = profile.GetAKSKSecToken();
  if (!creds) return common::Fail(creds.error());
  if (authMode == mode::DerivedAkSk) return signDerivedFor(req, *creds, profile);
  return credAKSK(req, creds->Ak.view(), creds->Sk.view(), creds->SecurityToken.view());
}

}  // namespace orvex::model
