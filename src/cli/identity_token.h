// Password tokens and the token exchange against the identity service.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "cli/credentials_cache.h"
#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/context.h"

namespace orvex::cli {

// The project scope of a token body: with `hasProjectId` and a project id in
// the profile, the id under keys["project-id"]; else the profile's region
// under keys["region"]; an empty region fails (untagged) with
// PARAM_REQUIRED_MISSING_ERROR for "cli-region".
common::Result<void> buildAuthScopeParam(common::InputParams& body, bool hasProjectId,
                                         const std::map<std::string, std::string>& keys,
                                         const config::Profile& p);

// The body of a password token (untagged errors). No scope with `noScope`
// or for a global service.
common::Result<common::InputParams> replaceObtainTokenParam(const common::InputParams& auth,
                                                            const config::Profile& p, bool hasProjectId,
                                                            bool noScope);
// The body of a token exchange (untagged errors).
common::Result<common::InputParams> replaceExchangeTokenParam(const config::Profile& p, bool hasProjectId);

// Body into the identity context, then the password-token operation
// ([USE_ERROR] for body errors).
common::Result<void> prepareObtainAccountTokenParam(model::Context& iamCtx, const common::InputParams& auth,
                                                    bool hasProjectId, bool noScope);
// Body from the context's profile, then the exchange operation.
common::Result<void> buildExchangeTokenCtx(model::Context& iamCtx, bool hasProjectId);

// A password token from the caller's account options into `target`
// (scoped by the caller's profile unless `noScope`).
common::Result<void> obtainAccountToken(model::Context& ctx, config::Profile& target, bool noScope);

// Exchanges the token of a token profile for one scoped to the call
// (cli-x-project-id, else the project id or the region). Profiles in another
// mode or without a token are left alone. With `cache`, a scoped token kept
// in the configured profile is reused while it lasts and a new one is kept
// there with its expiry.
common::Result<void> exchangeCurrentToken(model::Context& ctx, config::Profile& p,
                                          const CredentialCache* cache = nullptr);

// Logs the failure (warning level and trace) and warns that the original
// token is used.
void logWhenExchangeTokenFailed(const common::CliErrorType& err);

}  // namespace orvex::cli
