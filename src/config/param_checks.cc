/*
 * Judges typed-in configuration parameters and reports a failure as a message naming the
 * parameters at issue. Lookups go through FindReservedParam, so the short and the cli- form of a
 * parameter count alike. checkNewSet works out which credential groups were touched, passes the
 * agency, SSO and access-key groups to their AllParamFor checks, and files a mode when none was
 * typed. SourceProfileValid works on the loaded configuration instead, comparing the source with
 * the profile being edited before it looks the source up.
 */
#include "config/param_checks.h"

#include "common/messages.h"
#include "config/param_tables.h"
#include "util/paths.h"

namespace orvex::config {

std::string RangeText(long long min, long long max) {
  return "Min.: " + std::to_string(min) + "; max.: " + std::to_string(max);
}

namespace {

// The bounds in this text are written out again in IsValidRetryCount, so the two places must
// change together.
common::CliErrorType RetryRangeError(std::string_view shown) {
  return common::UseTagError(common::GetMessageWithTwoParam(
      "PARAM_OUT_OF_RANGE_ERROR", shown, RangeText(0, 5)));
}

common::CliErrorType MustCombine(std::string_view names) {
  return common::UseTagError(common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", names));
}

common::CliErrorType ModeGroupMissing(std::string_view mode, std::string_view params) {
  return common::UseTagError(common::GetMessageWithTwoParam("PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", mode, params));
}

// Looks at presence only: a parameter typed with an empty value still counts as given.
bool Given(const common::InputParams& params, std::string_view name) {
  return FindReservedParam(params, name) != nullptr;
}

// Keeps the user's own spelling in error texts and falls back to the cli- form for a parameter
// that was not typed. With only secret-key typed, the pair reads "cli-access-key,secret-key".
std::string TypedName(const common::InputParams& params, std::string_view shortName) {
  std::string typed;
  if (FindReservedParam(params, shortName, &typed)) return typed;
  return CliFormOf(shortName);
}

// Files the mode under the cli- key, which FindReservedParam tries first for "mode", so
// modePresent in checkNewSet sees it at once and later groups leave it alone.
void AddMode(common::InputParams& params, std::string_view mode) {
  auto p = common::MakeInputParam(std::string(mode));
  p->HasParsed = true;
  params["cli-mode"] = std::move(p);
}

}  // namespace

// shortName selects the limit, while shownName only appears in the message. A value exactly at the
// limit passes: 20 bytes are accepted for access-key, 21 are not.
common::Result<void> CheckParamLen(std::string_view shortName, std::string_view shownName, std::string_view value) {
  auto it = paramMaxLengths().find(shortName);
  if (it == paramMaxLengths().end() || value.size() <= it->second) return {};
  return common::Fail(common::UseTagError(
      common::GetMessageWithTwoParam("CONFIGURE_PARAM_ERROR", shownName, std::to_string(it->second))));
}

// Text that does not parse gets the same range error as a number outside the range, so "five" and
// "6" give the user one kind of message.
common::Result<long long> CheckRetryCount(std::string_view shownName, std::string_view value) {
  long long n = 0;
  if (!ParseDecimalInt(value, n)) return common::Fail(RetryRangeError(shownName));
  if (auto r = IsValidRetryCount(shownName, n); !r) return common::Fail(r.error());
  return n;
}

common::Result<void> IsValidRetryCount(std::string_view shownName, long long n) {
  if (n >= 0 && n <= 5) return {};
  return common::Fail(RetryRangeError(shownName));
}

common::Result<void> SourceProfileValid(Conf& conf, const common::InputParams& params, std::string_view sourceName,
                                        Profile* out) {
  // This must come first, because Configuration is dereferenced below. A configuration that does
  // not exist is reported as a missing source profile; other load errors are passed on as they
  // are.
  if (auto r = conf.GetConfigurationErr(); !r) {
    if (IsNoConfigExistError(r.error())) {
      return common::Fail(
          common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", sourceName)));
    }
    return r;
  }
  configuration& c = *conf.Configuration;
  auto target = FindReservedParam(params, "profile");
  // Without a typed profile the command is taken to act on the current one, so naming the current
  // profile as source also counts as naming itself.
  const std::string targetName = target ? target->Value : c.CurrentProfile;
  // Tested before the lookup, so a profile that does not exist yet and names itself gets this
  // message and not the not-exist one.
  if (sourceName == targetName) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("SOURCE_PROFILE_CAN_NOT_BE_ITSELF_ERROR", sourceName)));
  }
  auto [p, found] = c.GetProfile(sourceName);
  if (!found) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", sourceName)));
  }
  // A source that itself works through an agency or an assumed role is refused, so sources cannot
  // be chained.
  if (p.AuthMode == "agency" || p.AuthMode == "AssumeRole") {
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "SOURCE_PROFILE_CAN_NOT_BE_AGENCY_MODE_ERROR", p.AuthMode, sourceName)));
  }
  // The copy is handed out before the validity check, so out may be filled although the result is
  // a failure.
  if (out) *out = p;
  return p.IsValid();
}

common::Result<void> AllParamForAkSkExist(const common::InputParams& params) {
  if (Given(params, "access-key") && Given(params, "secret-key")) return {};
  std::string names = TypedName(params, "access-key") + "," + TypedName(params, "secret-key");
  std::string tokenName;
  // The token is optional and never makes up for a missing key; it is named only when typed, so
  // the message covers what the user entered.
  if (FindReservedParam(params, "security-token", &tokenName)) names += "," + tokenName;
  return common::Fail(MustCombine(names));
}

common::Result<void> AllParamForSsoExist(const common::InputParams& params) {
  if (Given(params, "cli-sso-start-url") && Given(params, "cli-sso-region")) return {};
  return common::Fail(MustCombine("cli-sso-start-url,cli-sso-region"));
}

// Needs the agency name plus either form of the domain. The source profile is not required here;
// it only lengthens the message when it was typed.
common::Result<void> AllParamForAgExist(const common::InputParams& params) {
  if (Given(params, "cli-agency-name") &&
      (Given(params, "cli-agency-domain-id") || Given(params, "cli-agency-domain-name"))) {
    return {};
  }
  if (Given(params, "cli-source-profile")) {
    return common::Fail(MustCombine("cli-agency-domain-id/cli-agency-domain-name,cli-agency-name,cli-source-profile"));
  }
  return common::Fail(MustCombine("cli-agency-domain-id/cli-agency-domain-name,cli-agency-name"));
}

// Groups are tried in the order agency, SSO, access key, token. Each touched group must be
// complete, even when another one has already set the mode, and a typed mode whose own group is
// untouched is an error. typedMode is read once at the start, so a mode added on the way does not
// trigger that error.
common::Result<void> checkNewSet(common::InputParams& params) {
  const std::string typedMode = ReservedParamValue(params, "mode");
  auto anyOf = [&](std::initializer_list<std::string_view> names) {
    for (auto n : names) {
      if (Given(params, n)) return true;
    }
    return false;
  };
  const bool agency = anyOf({"cli-agency-domain-id", "cli-agency-domain-name", "cli-agency-name", "cli-source-profile"});
  const bool sso = anyOf({"cli-sso-start-url", "cli-sso-region", "cli-sso-account-name", "cli-sso-permission-set-name"});
  const bool aksk = anyOf({"access-key", "secret-key", "security-token"});
  const bool token = anyOf({"X-Auth-Token"});
  // Asked again for each group, not stored: with SSO and access-key parameters together, SSO files
  // the mode first and the access-key branch then finds it present.
  auto modePresent = [&] { return Given(params, "mode"); };

  if (agency) {
    if (auto r = AllParamForAgExist(params); !r) return r;
    if (!modePresent()) AddMode(params, InAssumeRoleStations() ? "AssumeRole" : "agency");
  } else if (typedMode == "agency" || typedMode == "AssumeRole") {
    return common::Fail(
        ModeGroupMissing(typedMode, "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name,cli-source-profile"));
  }
  if (sso) {
    if (auto r = AllParamForSsoExist(params); !r) return r;
    if (!modePresent()) AddMode(params, "SSO");
  } else if (typedMode == "SSO") {
    return common::Fail(ModeGroupMissing("SSO", "cli-sso-start-url,cli-sso-region"));
  }
  if (aksk) {
    if (auto r = AllParamForAkSkExist(params); !r) return r;
    if (!modePresent()) AddMode(params, "AKSK");
  } else if (typedMode == "AKSK") {
    return common::Fail(ModeGroupMissing("AKSK", "cli-access-key,cli-secret-key"));
  }
  if (token) {
    if (!modePresent()) AddMode(params, "token");
  } else if (typedMode == "token") {
    return common::Fail(ModeGroupMissing("token", "cli-x-auth-token"));
  }
  if (agency || sso || aksk || token) return {};
  // The one mode accepted without any parameters of its own.
  if (typedMode == "qvmAgency") return {};
  std::vector<std::string> modes;
  // qvmAgency is left out because the message lists the modes that need parameters to go with
  // them.
  for (auto& m : GetShowModeList()) {
    if (m != "qvmAgency") modes.push_back(m);
  }
  return common::Fail(common::UseTagError(
      common::GetMessageWithOneParam("CONFIG_AKSK_OR_TOKEN_MUST_ERROR", BracketJoined(modes))));
}

}  // namespace orvex::config
