// The single sign-on of a profile: the device-code login with the choice of
// account and permission set, and the temporary credentials that an API call
// made with an SSO profile is signed with.
#pragma once

#include <optional>
#include <string_view>

#include "common/errors.h"
#include "config/configuration.h"

namespace orvex::sso {

// The sign-in hook of `configure sso`: the OIDC host from the profile's
// SsoRegion, then getSsoToken.
common::Result<void> SsoLogin(config::Profile& p);

// Registers a client when the stored registration is unusable, authorises
// the device, opens the browser, polls for the access token (debug tracing
// suspended meanwhile) and stores it, then chooses the account and the
// permission set. Temporary credentials are not fetched here.
common::Result<void> getSsoToken(config::Profile& p);

// SsoAuth.AccountId from the configured AccountName, else from the user's
// choice ("Choose account name:").
common::Result<void> getAccountId(config::Profile& p, std::string_view accessToken);
// SsoAuth.AgencyUrn from the configured PermissionSetName, else from the
// user's choice ("Choose permission set name:").
common::Result<void> getAgencyUrn(config::Profile& p, std::string_view accessToken, std::string_view accountId);

// For a profile in mode "SSO": makes sure it carries usable temporary
// credentials, fetching and saving new ones (ModifyAndSaveProfile) when the
// cached ones expired. Other modes: nothing. `p` is the profile held by
// `conf` (not a copy), so the command's copy sees the refresh.
common::Result<void> GetStsTokenBySso(config::Conf& conf, config::Profile& p);

// The cached credentials are present, complete and now < ExpiresAt.
bool isStsTokenValid(const std::optional<config::StsToken>& t);

// Fetches the credentials of the stored account and agency and stores them.
common::Result<void> getStsTokenAndAssignment(config::Profile& p, std::string_view accessToken);

}  // namespace orvex::sso
