/*
 * Builds and updates single sign-on profiles from command parameters, or from questions when no
 * profile is named. BuildSsoProfile returns a checked profile but does not save it; that is left
 * to its caller. setSsoAuthParam stores changed parameters and drops the sign-on state that
 * depended on them, and needSsoLogin decides whether a login must come first. The login routine
 * itself is plugged in through RegisterSsoLogin, so this code does not depend on it directly.
 */
#include "config/sso_profile.h"

#include "common/console.h"
#include "common/messages.h"
#include "config/param_tables.h"
#include "config/request_timeouts.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// Null until a function is registered, so callers of RegisteredSsoLogin must check the result. A
// later registration replaces the earlier one. As a local static it is ready even when the
// registration runs during static initialisation.
SsoLoginFn& LoginHook() {
  static SsoLoginFn fn = nullptr;
  return fn;
}

// The flags tell a parameter given with an empty value from one not given at all; the strings
// alone look the same in both cases.
struct SsoValues {
  std::string startUrl, region, account, permissionSet;
  bool startUrlGiven = false, regionGiven = false, accountGiven = false, permissionSetGiven = false;
};

SsoValues ReadSsoValues(const common::InputParams& params) {
  SsoValues v;
  if (auto p = FindReservedParam(params, "cli-sso-start-url")) v.startUrl = p->Value, v.startUrlGiven = true;
  if (auto p = FindReservedParam(params, "cli-sso-region")) v.region = p->Value, v.regionGiven = true;
  if (auto p = FindReservedParam(params, "cli-sso-account-name")) v.account = p->Value, v.accountGiven = true;
  if (auto p = FindReservedParam(params, "cli-sso-permission-set-name")) {
    v.permissionSet = p->Value, v.permissionSetGiven = true;
  }
  return v;
}

common::Result<void> interactBuildSsoProfile(Conf& conf, Profile& p) {
  auto name = getSsoParam("SSO profile name", "Input SSO profile name [required]:  ", true);
  if (!name) return common::Fail(name.error());
  auto [found, exists] = conf.Configuration->GetProfile(*name);
  p = std::move(found);
  if (exists && p.AuthMode == "SSO") {
    common::ConfirmationWithOutLineWrap(common::GetMessageWithOneParam("PROFILE_MODE_WRONG_TIPS", *name));
    auto yes = util::ReadUserConfirm();
    if (!yes) return common::Fail(yes.error());
    if (!*yes) {
      return common::Fail(
          common::UseTagError(common::GetMessageWithTwoParam("CONFIG_SSO_CANCEL", util::CliName, *name)));
    }
  }
  p.AuthMode = "SSO";
  auto startUrl = getSsoParam("SSO start URL", "Input SSO start URL [required]:  ", true);
  if (!startUrl) return common::Fail(startUrl.error());
  auto ssoRegion = getSsoParam("SSO region", "Input SSO region [required]:  ", true);
  if (!ssoRegion) return common::Fail(ssoRegion.error());
  auto region = getSsoParam("Region", "Input Region:  ", false);
  if (!region) return common::Fail(region.error());
  // Account name and permission set start out empty, so values from an earlier profile of this
  // name are not carried over.
  p.SsoParam = config::SsoParam{*startUrl, *ssoRegion, "", ""};
  config::SsoAuth auth;
  // Both parts are set but empty, which discards any earlier registration and token.
  auth.ClientIdAndSecret = ClientIdAndSecret{};
  auth.AccessTokenResult = AccessTokenResult{};
  p.SsoAuth = std::move(auth);
  // Region is optional: an empty answer keeps the region the profile already had.
  if (!region->empty()) p.Region = *region;
  return {};
}

}  // namespace

void RegisterSsoLogin(SsoLoginFn fn) { LoginHook() = fn; }
SsoLoginFn RegisteredSsoLogin() { return LoginHook(); }

common::Result<std::string> getSsoParam(std::string_view displayName, std::string_view prompt, bool required) {
  common::CliErrorType empty;
  // A required value gets two tries. The first empty answer prints the error and asks again; the
  // second returns the error unprinted, leaving that to the caller. A failed read ends at once
  // without another try, and an optional value accepts an empty answer.
  for (int attempt = 0; attempt < 2; ++attempt) {
    common::InfoWithOutLineWrap("? ");
    common::QuestionWithOutLineWrap(prompt);
    auto answer = util::ReadPlainTextInput();
    if (!answer) return common::Fail(common::UseTagError(answer.error()));
    if (!required || !answer->empty()) return *answer;
    empty = common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", displayName));
    if (attempt == 0) common::Errorln(empty);
  }
  return common::Fail(empty);
}

// The flags are returned in the order start URL or region, account, permission set. If the stored
// account is "a" and "b" is given alone, the result is {false, true, false}. Without stored SSO
// parameters, each one given counts as changed.
std::tuple<bool, bool, bool> isSsoParamChange(const Profile& p, const common::InputParams& params) {
  const SsoValues v = ReadSsoValues(params);
  if (!v.startUrlGiven && !v.regionGiven && !v.accountGiven && !v.permissionSetGiven) return {false, false, false};
  bool urlOrRegion = false;
  if (v.startUrlGiven || v.regionGiven) {
    urlOrRegion = !p.SsoParam || v.startUrl != p.SsoParam->StartUrl || v.region != p.SsoParam->SsoRegion;
  }
  const bool account = v.accountGiven && (!p.SsoParam || v.account != p.SsoParam->AccountName);
  const bool permission = v.permissionSetGiven && (!p.SsoParam || v.permissionSet != p.SsoParam->PermissionSetName);
  return {urlOrRegion, account, permission};
}

void setSsoAuthParam(const common::InputParams& params, Profile& p) {
  const SsoValues v = ReadSsoValues(params);
  // The comparison must come before the values are stored; afterwards the stored values would
  // match the given ones and outdated sign-on state would survive.
  const auto [urlOrRegion, account, permission] = isSsoParamChange(p, params);
  if (!v.startUrl.empty() || !v.region.empty() || !v.account.empty() || !v.permissionSet.empty()) {
    if (p.SsoParam) {
      if (!v.startUrl.empty()) p.SsoParam->StartUrl = v.startUrl;
      if (!v.region.empty()) p.SsoParam->SsoRegion = v.region;
      if (!v.account.empty()) p.SsoParam->AccountName = v.account;
      if (!v.permissionSet.empty()) p.SsoParam->PermissionSetName = v.permissionSet;
    } else {
      p.SsoParam = config::SsoParam{v.startUrl, v.region, v.account, v.permissionSet};
    }
  }
  if (!p.SsoAuth) return;
  // The widest change wins, since its reset covers the narrower ones. A new account drops the
  // account ID, agency URN and STS token; a new permission set drops only the last two. In both
  // cases the access token stays and can be used again.
  if (urlOrRegion) {
    p.ResetSsoAllAuth();
  } else if (account) {
    p.SsoAuth->AccountId.clear();
    p.SsoAuth->AgencyUrn.clear();
    p.SsoAuth->StsToken.reset();
  } else if (permission) {
    p.SsoAuth->AgencyUrn.clear();
    p.SsoAuth->StsToken.reset();
  }
}

// Without any SSO parameter, or without a current profile, no login is asked for. Otherwise it is
// skipped only if account and permission set are known and an access token with an expiry is
// stored. The expiry is checked for presence, not against the clock.
bool needSsoLogin(configuration& c, const common::InputParams& params) {
  const SsoValues v = ReadSsoValues(params);
  if (!v.startUrlGiven && !v.regionGiven && !v.accountGiven && !v.permissionSetGiven) return false;
  auto [p, found] = c.GetProfile(c.CurrentProfile);
  if (!found) return false;
  if (p.SsoAuth) {
    const auto& a = *p.SsoAuth;
    const std::string accountName = p.SsoParam ? p.SsoParam->AccountName : "";
    const std::string permissionSet = p.SsoParam ? p.SsoParam->PermissionSetName : "";
    const bool accountKnown = !a.AccountId.empty() || !accountName.empty();
    const bool permissionKnown = !a.AgencyUrn.empty() || !permissionSet.empty();
    if (accountKnown && permissionKnown && a.AccessTokenResult && !a.AccessTokenResult->ExpiresAt.empty()) {
      return a.AccessTokenResult->AccessToken.empty();
    }
  }
  return true;
}

common::Result<Profile> BuildSsoProfile(Conf& conf, const common::InputParams& params, std::string_view operation,
                                        std::optional<bool> skipConfirmed) {
  // A missing configuration is no failure here: a new one is made in memory. GetErr is cleared or
  // replaced to match, so the check that follows stops only on a real error.
  if (auto r = conf.GetConfigurationErr(); !r && IsNoConfigExistError(r.error())) {
    auto created = createConfigurationByDea(util::Dea::Intl);
    if (created) {
      conf.Configuration = std::make_shared<configuration>(std::move(*created));
      conf.GetErr.reset();
    } else {
      conf.GetErr = created.error();
    }
  }
  if (auto r = conf.GetConfigurationErr(); !r) return common::Fail(r.error());
  Profile p;
  if (auto named = FindReservedParam(params, "profile")) {
    auto [found, exists] = conf.Configuration->GetProfile(named->Value);
    if (!exists) {
      return common::Fail(
          common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", named->Value)));
    }
    if (found.AuthMode != "SSO") {
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("PROFILE_MODE_WRONG_ERROR", named->Value, found.AuthMode)));
    }
    p = std::move(found);
    // Starts the new login without the old token; a client registration that is still valid for
    // long enough is kept.
    p.ResetSsoAllAuth();
  } else if (operation == "logout") {
    // Logout needs an existing profile to act on, so it does not fall back to the questions.
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_MISSING_ERROR", "cli-profile")));
  } else if (auto r = interactBuildSsoProfile(conf, p); !r) {
    return common::Fail(r.error());
  }
  // Skipping certificate verification is stored only after the user's yes.
  std::string skip = ReservedParamValue(params, "cli-skip-secure-verify");
  // skipConfirmed carries an answer the user already gave. Unset means SetSkpSecureVerify asks
  // now, true stores "true" without asking again, and false turns the value into "false".
  if (skip == "true" && skipConfirmed && !*skipConfirmed) skip = "false";
  if (auto r = p.SetSkpSecureVerify("cli-skip-secure-verify", skip, !skipConfirmed.has_value()); !r) {
    return common::Fail(r.error());
  }
  // The profile takes over this run's time-outs. The cast cuts off fractions, so 2.5 seconds is
  // stored as 2.
  p.ConnectTimeout = static_cast<long long>(requestTimeouts().connectTimeoutSeconds);
  p.ReadTimeout = static_cast<long long>(requestTimeouts().readTimeoutSeconds);
  // Checked last, when the answers, the verification setting and the time-outs are all in place.
  // SSO mode needs a start URL and a region.
  if (auto r = p.IsValid(); !r) return common::Fail(r.error());
  return p;
}

}  // namespace orvex::config
