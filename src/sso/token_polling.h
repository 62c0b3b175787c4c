// Waiting for the user's approval of a device sign-in, and the expiry test of
// a stored access token.
#pragma once

#include <string>

#include "common/errors.h"
#include "config/profile.h"
#include "sso/oidc_requests.h"

namespace orvex::sso {

// Polls the token endpoint with the profile's registration (secret read back
// from its stored form) and start URL until the user approves, cancels, or
// the device code expires. Waits the server's interval between tries (grown
// by 5 s on "slow_down"), or 2 to 6 s when it gives none, and never sends a
// request after the code's expiry. The spinner runs with `spinnerText`.
// The token comes back plain.
common::Result<config::AccessTokenResult> getAccountToken(const config::Profile& p, const DeviceCode& code,
                                                          const std::string& spinnerText);

// The stored access token has at least 60 seconds left. Errors, [USE_ERROR]:
// CONFIG_NO_SSO_LOGIN_ERROR (no record or an unreadable expiry),
// CONFIG_SSO_LOGIN_EXPIRED_ERROR.
common::Result<void> checkAccessTokenExpireAtTime(const config::Profile& p);

}  // namespace orvex::sso
