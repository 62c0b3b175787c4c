#include "sso/token_polling.h"

#include <thread>

#include "common/channel.h"
#include "common/console.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "model/send_request.h"
#include "sso/clock.h"
#include "sso/sso_errors.h"
#include "util/paths.h"

namespace orvex::sso {
namespace {

constexpr long long kSlowDownStep = 5;      // RFC 8628: each slow_down adds 5 s
constexpr long long kDefaultInterval = 5;   // RFC 8628 default when none was given
constexpr long long kAccessTokenMargin = 60;

common::CliErrorType TimedOut() {
  return LoginError(common::GetMessage("CONFIG_SSO_LOGIN_TIMEOUT_ERROR"), common::ErrTag::Use);
}

void WaitBeforeTry(long long interval) {
  if (interval > 0) {
    model::SleepRandomTime(static_cast<int>(interval), 0);
  } else {
    model::SleepRandomTime(2, 5);
  }
}

}  // namespace

common::Result<config::AccessTokenResult> getAccountToken(const config::Profile& p, const DeviceCode& code,
                                                          const std::string& spinnerText) {
  if (!p.SsoAuth || !p.SsoAuth->ClientIdAndSecret) {
    return common::Fail(LoginError("No client id.", common::ErrTag::Cli));
  }
  const config::ClientIdAndSecret& reg = *p.SsoAuth->ClientIdAndSecret;
  auto secret = p.GetEncryptCustomValue(reg.ClientSecret);
  if (!secret) return common::Fail(LoginError(secret.error().errMessage, common::ErrTag::Cli));
  const std::string startUrl = p.SsoParam ? p.SsoParam->StartUrl : std::string();

  common::Channel<bool> done;
  std::thread spinner([&] { common::SpinnerDuringBusy(done, spinnerText); });
  long long interval = code.Interval;
  common::Result<config::AccessTokenResult> result = common::Fail(TimedOut());
  for (;;) {
    if (code.ExpireAt < NowSeconds()) {
      result = common::Fail(TimedOut());
      break;
    }
    WaitBeforeTry(interval);
    // The wait may have outlasted the code: no request for a dead code.
    if (code.ExpireAt < NowSeconds()) {
      result = common::Fail(TimedOut());
      break;
    }
    PollSignal signal = PollSignal::None;
    result = sendRequestForAccessToken(reg.ClientId, secret->view(), code.DeviceCode, startUrl, &signal);
    if (result || signal == PollSignal::None) break;
    if (signal == PollSignal::SlowDown) interval = (interval > 0 ? interval : kDefaultInterval) + kSlowDownStep;
  }
  done.Send(true);
  spinner.join();
  done.Close();
  return result;
}

common::Result<void> checkAccessTokenExpireAtTime(const config::Profile& p) {
  long long expiresAt = 0;
  const bool readable = p.SsoAuth && p.SsoAuth->AccessTokenResult &&
                        config::ParseDecimalInt(p.SsoAuth->AccessTokenResult->ExpiresAt, expiresAt);
  if (!readable) {
    return common::Fail(common::UseTagError(common::GetMessageWithThreeParam(
        "CONFIG_NO_SSO_LOGIN_ERROR", p.ProfileName, util::CliName, p.ProfileName)));
  }
  if (expiresAt - NowSeconds() >= kAccessTokenMargin) return {};
  return common::Fail(common::UseTagError(
      common::GetMessageWithTwoParam("CONFIG_SSO_LOGIN_EXPIRED_ERROR", util::CliName, p.ProfileName)));
}

}  // namespace orvex::sso
