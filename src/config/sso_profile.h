// The profile `configure sso` works on, the single-sign-on parameters of
// `configure set`, and the hook through which the sign-in flow is plugged in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/configuration.h"

namespace orvex::config {

// The profile to log in or out ("login", "logout" or empty): creates an
// in-memory configuration when none exists, takes a named SSO profile (reset)
// or asks for a new one, applies cli-skip-secure-verify and the current
// time-outs. The profile is returned only when its IsValid passes.
// A typed cli-skip-secure-verify=true is stored only after the user's yes:
// `skipConfirmed` is the answer the command already gave (the run-wide TLS
// decision); without one the user is asked here.
common::Result<Profile> BuildSsoProfile(Conf& conf, const common::InputParams& params, std::string_view operation,
                                        std::optional<bool> skipConfirmed = std::nullopt);

// Applies the four cli-sso- parameters and drops the state they make stale.
void setSsoAuthParam(const common::InputParams& params, Profile& p);
// (start URL or region changed, account changed, permission set changed).
std::tuple<bool, bool, bool> isSsoParamChange(const Profile& p, const common::InputParams& params);
// Whether `configure set` tells the user to log in via single sign-on.
bool needSsoLogin(configuration& c, const common::InputParams& params);

// One question with one retry; a required empty answer is printed once, then returned.
common::Result<std::string> getSsoParam(std::string_view displayName, std::string_view prompt, bool required);

// The sign-in of a profile: sets the OIDC endpoint from SsoRegion, registers
// the client, polls for the access token and chooses account and permission
// set. Registered by the single-sign-on layer; `configure sso` calls it.
using SsoLoginFn = common::Result<void> (*)(Profile& p);
void RegisterSsoLogin(SsoLoginFn fn);
SsoLoginFn RegisteredSsoLogin();

}  // namespace orvex::config
