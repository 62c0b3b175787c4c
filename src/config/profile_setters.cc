// Profile setters with value checks, and the validity check per mode.
#include <charconv>

#include <re2/re2.h>

#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "config/profile.h"
#include "config/skip_verify_prompt.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// A decimal integer as Go's strconv.Atoi reads it: optional sign, digits.
bool ParseDecimal(std::string_view v, long long& out) {
  if (v.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (v[0] == '+' || v[0] == '-') {
    neg = v[0] == '-';
    i = 1;
  }
  if (i == v.size()) return false;
  long long n = 0;
  auto [p, ec] = std::from_chars(v.data() + i, v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size()) return false;
  out = neg ? -n : n;
  return true;
}

common::Result<void> SetTimeout(long long& field, long long dflt, std::string_view name, std::string_view value) {
  if (value.empty()) {
    if (field == 0) field = dflt;
    return {};
  }
  long long n = 0;
  if (!ParseDecimal(value, n)) {
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("PARAMETER_CONVERSION_ERROR", name)});
  }
  field = n;
  return {};
}

common::CliErrorType InvalidIdError(std::string_view name) {
  return common::UseTagError(common::GetMessageWithTwoParam("PARAM_REQUIRED_UNVALID_ERROR", name,
                                                            common::GetSupportUrl(common::docConfigure, Station())));
}

bool MatchesPattern(std::string_view patternKey, std::string_view value) {
  const auto& patterns = paramPatterns();
  auto it = patterns.find(patternKey);
  if (it == patterns.end()) return true;
  RE2 re(it->second);
  return re.ok() && RE2::FullMatch(value, re);
}

}  // namespace

bool ParseDecimalInt(std::string_view v, long long& out) { return ParseDecimal(v, out); }

common::Result<void> Profile::setReadTimeout(std::string_view name, std::string_view value) {
  return SetTimeout(ReadTimeout, 10, name, value);
}

common::Result<void> Profile::setConnectTimeout(std::string_view name, std::string_view value) {
  return SetTimeout(ConnectTimeout, 5, name, value);
}

common::Result<void> Profile::SetRetryCount(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  auto n = CheckRetryCount(name, value);
  if (!n) return common::Fail(n.error());
  RetryCount = *n;
  return {};
}

common::Result<void> Profile::SetSkpSecureVerify(std::string_view name, std::string_view value, bool ask) {
  if (value.empty()) return {};
  if (value != "true" && value != "false") {
    return common::Fail(common::UseTagError(
        common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", name, BracketJoined(GetBoolValueList()))));
  }
  bool skip = value == "true";
  if (skip && ask) {
    auto yes = AskSkpSecureVerify(true);
    if (!yes) return common::Fail(yes.error());
    skip = *yes;
  }
  if (skip) {
    util::CliLogError(common::GetMessageWithOneParam("SKIP_SECURE_VERIFY_LOG_FOR_CONFIG", ProfileName));
    SkipSecureVerify = "true";
    return {};
  }
  if (SkipSecureVerify == "true") {
    util::CliLogError(common::GetMessageWithOneParam("CLOSE_SKIP_SECURE_VERIFY_LOG_FOR_CONFIG", ProfileName));
  }
  SkipSecureVerify = "false";
  return {};
}

common::Result<void> Profile::SetProjectId(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  if (!MatchesPattern("project-id", value)) return common::Fail(InvalidIdError(name));
  ProjectId = std::string(value);
  return {};
}

common::Result<void> Profile::SetDomainId(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  if (!MatchesPattern("domain-id", value)) return common::Fail(InvalidIdError(name));
  DomainId = std::string(value);
  return {};
}

common::Result<void> Profile::SetAuthMode(std::string_view name, std::string_view value) {
  if (value.empty()) return {};
  for (const auto& m : GetCheckModeList()) {
    if (m == value) {
      AuthMode = std::string(value);
      return {};
    }
  }
  return common::Fail(common::UseTagError(
      common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", name, BracketJoined(GetShowModeList()))));
}

namespace {

common::CliErrorType ModeParamsEmpty(const std::string& profile, std::string_view mode, std::string_view params) {
  return common::UseTagError(
      common::GetMessageWithThreeParam("SPECIFIED_PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", profile, mode, params));
}

}  // namespace

common::Result<void> Profile::isAgValid() const {
  std::string_view missing;
  if ((!AgencyDomainId.empty() || !AgencyDomainName.empty()) && !AgencyName.empty()) {
    if (!SourceProfile.empty()) return {};
    missing = "cli-source-profile";
  } else if (!SourceProfile.empty()) {
    missing = "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name";
  } else {
    missing = "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name,cli-source-profile";
  }
  const std::string inner = common::GetMessageWithThreeParam("SPECIFIED_PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR",
                                                             ProfileName, AuthMode, missing);
  return common::Fail(common::UseTagError(common::GetMessageWithOneParam("AGENCY_PARAM_MISSED_ERROR", inner)));
}

common::Result<void> Profile::IsValid() const {
  if (AuthMode == "AKSK") {
    if (!AccessKeyId.empty() && !SecretAccessKey.empty()) return {};
    return common::Fail(ModeParamsEmpty(ProfileName, "AKSK", "cli-access-key,cli-secret-key"));
  }
  if (AuthMode == "token") {
    if (!XAuthToken.empty()) return {};
    return common::Fail(ModeParamsEmpty(ProfileName, "token", "cli-x-auth-token"));
  }
  if (AuthMode == "SSO") {
    if (SsoParam && !SsoParam->StartUrl.empty() && !SsoParam->SsoRegion.empty()) return {};
    return common::Fail(ModeParamsEmpty(ProfileName, "SSO", "cli-sso-start-url,cli-sso-region"));
  }
  if (AuthMode == "agency" || AuthMode == "AssumeRole") return isAgValid();
  if (AuthMode == "qvmAgency") return {};
  if (AuthMode.empty()) {
    return common::Fail(common::UseTagError(common::GetMessageWithThreeParam(
        "CONFIG_PROFILE_INVALID_ERROR", ProfileName, util::CliName, ProfileName)));
  }
  return common::Fail(common::UseTagError(
      common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-mode", BracketJoined(GetShowModeList()))));
}

}  // namespace orvex::config
