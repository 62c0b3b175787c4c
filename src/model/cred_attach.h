// Puts a profile's credentials onto one HTTP request by authentication mode.
#pragma once

#include <string_view>

#include "common/errors.h"
#include "config/profile.h"
#include "model/http_types.h"

namespace orvex::model {

// The fixed service word of the derived-key signature's scope.
inline constexpr std::string_view kDerivedSignService = "telvo";

// Attaches the credentials of `profile` for `authMode` (compared exactly):
//  "SSO": the cached temporary credentials, signed with the derived-key
//         scheme when the profile's AuthType is "derivedSign", else AK/SK;
//  "token": the header X-Auth-Token (INVALID_PROFILE_VALUE_ERROR or
//         PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR, [USE_ERROR]);
//  "DerivedAkSk": the derived-key signature over the profile's AK/SK;
//  anything else: the AK/SK signature (credAKSK).
// The derived-key scope uses "telvo" and the profile's Region. Every plain
// secret read from the profile is wiped before returning. On failure the
// request may carry headers already added; callers discard it.
common::Result<void> GetCred(HttpRequest& req, const config::Profile& profile, std::string_view authMode);

// AK/SK credentials onto the request: X-Security-Token when a token is
// given, then the signature, unless the request already has an X-Sdk-Date or
// Authorization value (from header parameters), which then travel as given.
// Errors: an empty key: PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR [USE_ERROR];
// a failed signature: INVALID_AKSK_ERROR [CLI_ERROR].
common::Result<void> credAKSK(HttpRequest& req, std::string_view accessKey, std::string_view secretKey,
                              std::string_view securityToken);

}  // namespace orvex::model
