// Assumed roles: temporary access keys of an agency, obtained with the
// credentials of a source exactly as agency tokens are.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "cli/credentials_cache.h"
#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/context.h"

namespace orvex::cli {

// Agency options typed with mode AssumeRole: buildTempArProfile, then getAgToken.
common::Result<void> buildProfileByAssumeRole(model::Context& ctx);
// Checks the agency options and the mode, makes cmd.Profile an AK/SK profile
// with its own key.
common::Result<void> buildTempArProfile(model::Context& ctx);
// A configured AssumeRole profile gets its temporary keys (kept in the
// profile while they last); other modes: nothing.
common::Result<void> convertArProfileToAKSKProfile(model::Context& ctx);

// The temporary keys into cmd.Profile (mode AKSK), signed with `source`.
common::Result<void> obtainAssumeRoleAKSK(model::Context& ctx, config::Profile source,
                                          const CredentialCache* cache = nullptr);
common::Result<void> prepareObtainAssumeRoleAKSKParam(model::Context& iamCtx, const common::InputParams& auth);
// Stores the keys of `body` into `target` (mode AKSK only after all are
// stored); returns the expiry (Unix seconds text, empty when none).
common::Result<std::string> getAssumeRoleAKFromResponse(const nlohmann::json& body, config::Profile& target);

}  // namespace orvex::cli
