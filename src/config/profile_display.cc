// Masking of a display copy of a profile for `configure show` and `list`.
#include <ctime>

#include "common/console.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "config/profile.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

constexpr std::string_view kMask = "****";

// Unix seconds as local "YYYY-MM-DD HH:MM:SS".
std::string LocalTimeText(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

common::Result<Profile::MaskedAuth> Profile::maskedAuth() const {
  MaskedAuth m;
  if (!AccessKeyId.empty()) {
    auto ak = getAK();
    if (!ak) return common::Fail(ak.error());
    m.accessKeyId = common::AnonymizePartial(ak->view());
  }
  if (SsoAuth && SsoAuth->AccessTokenResult && !SsoAuth->AccessTokenResult->ExpiresAt.empty()) {
    long long seconds = 0;
    if (!ParseDecimalInt(SsoAuth->AccessTokenResult->ExpiresAt, seconds)) {
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
          "CONFIG_READ_FILE_ERROR",
          common::GetMessageWithTwoParam("ACCESS_TOKEN_EXPIRES_AT_WRONG_ERROR", util::CliName, ProfileName))));
    }
    m.tokenExpiresAt = LocalTimeText(seconds);
  }
  return m;
}

void Profile::applyMaskedAuth(const MaskedAuth& masked) {
  CustomParam.reset();
  if (!AccessKeyId.empty()) AccessKeyId = masked.accessKeyId;
  for (std::string* f : {&SecretAccessKey, &XAuthToken, &SecurityToken}) {
    if (!f->empty()) *f = std::string(kMask);
  }
  if (!SsoAuth) return;
  auto& tokenResult = SsoAuth->AccessTokenResult;
  if (!tokenResult || (tokenResult->AccessToken.empty() && tokenResult->ExpiresAt.empty())) {
    SsoAuth.reset();
    return;
  }
  SsoAuth->ClientIdAndSecret.reset();
  SsoAuth->StsToken.reset();
  if (!tokenResult->AccessToken.empty()) tokenResult->AccessToken = std::string(kMask);
  if (!tokenResult->ExpiresAt.empty()) tokenResult->ExpiresAt = masked.tokenExpiresAt;
}

common::Result<void> Profile::purifyAuthValue() {
  auto masked = maskedAuth();
  if (!masked) return common::Fail(masked.error());
  applyMaskedAuth(*masked);
  return {};
}

common::Result<void> Profile::purifyCustomValue() {
  if (!CustomParam) return {};
  for (auto& [name, cv] : *CustomParam) {
    if (!cv.IsEncrypted) continue;
    if (!cv.Value.empty()) {
      auto plain = decryptData(cv.Value);
      if (!plain) return common::Fail(plain.error());
    }
    cv.Value = std::string(kMask);
  }
  return {};
}

}  // namespace orvex::config
