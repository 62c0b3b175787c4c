// Agency tokens: a token issued for an agency (a domain and an agency name),
// obtained with the credentials of a source (a source profile, or typed
// access keys, account or token). The choice of source is shared with the
// assumed-role flow, which ends in temporary access keys instead.
#pragma once

#include <string>
#include <string_view>

#include "cli/credentials_cache.h"
#include "cli/identity_request.h"
#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/context.h"

namespace orvex::cli {

// Agency options typed: buildTempAgProfile, then getAgToken.
common::Result<void> buildProfileByAg(model::Context& ctx);
// Checks the agency options and the mode, makes cmd.Profile a token profile
// with its own key.
common::Result<void> buildTempAgProfile(model::Context& ctx);

// Chooses the source credentials and runs the agency-token request (target
// mode token) or the assumed-role request (target mode AKSK).
common::Result<void> getAgToken(model::Context& ctx);
common::Result<void> getAgTokenBySourceProfile(model::Context& ctx, std::string_view sourceName);
common::Result<void> getAgTokenByAkSk(model::Context& ctx);
common::Result<void> getAgTokenByAccount(model::Context& ctx);
common::Result<void> getAgTokenByToken(model::Context& ctx);
common::Result<void> getAgTokenByProfile(model::Context& ctx);

// A configured agency profile gets its agency token (kept in the profile
// while it lasts); other modes: nothing.
common::Result<void> convertAgProfileToTokenProfile(model::Context& ctx);

// The agency token into cmd.Profile (mode token), signed with `source`.
common::Result<void> obtainAgToken(model::Context& ctx, config::Profile source,
                                   const CredentialCache* cache = nullptr);
common::Result<void> prepareObtainAgTokenParam(model::Context& iamCtx, const common::InputParams& auth,
                                               bool hasProjectId);
common::Result<common::InputParams> replaceObtainAgTokenParam(const common::InputParams& auth, bool hasProjectId,
                                                              const config::Profile& target);
// Global service: the agency domain as the token's domain scope.
void buildGlobalScopeForAgToken(const common::InputParams& auth, common::InputParams& body);
// Fills a qvmAgency source with metadata credentials, then sends.
common::Result<IdentityToken> processObtainAgToken(model::Context& iamCtx, config::Profile source);
common::Result<IdentityToken> obtainAgencyTokenFromRemote(model::Context& iamCtx, const config::Profile& source);

// Shared with the assumed-role flow.
// Puts a profile's agency target into `auth` under the cli- names.
void insertAgencyTarget(common::InputParams& auth, const config::Profile& p);
// Checks the typed agency options and `modeName` ("agency" or "AssumeRole"),
// and gives cmd.Profile the mode `targetMode` and its own key.
common::Result<void> prepareAgencyTarget(model::Context& ctx, std::string_view modeName,
                                         std::string_view targetMode);
}  // namespace orvex::cli
