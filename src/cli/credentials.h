// The credentials of one service call: the profile the call is signed with,
// chosen from the typed options by a fixed precedence (agency options,
// access keys, account and password, a typed token, instance metadata) or
// else taken from the configured profile, plus the project and domain ids.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/context.h"
#include "util/dea.h"

namespace orvex::cli {

// Makes the command's Profile for one call: a new profile with the region's
// value, the typed project id (when the API takes one) and domain id (when
// the API takes one or the service is global), then the credentials
// (buildTempProfileByParams), then, for an AK/SK or SSO profile without a
// project id on an API that takes one, the remote project id.
common::Result<void> setProfile(model::Context& ctx, common::InputParam& region);

// (name, value) of the typed project id: the JSON input's path part first
// ("project_id", else "project-id"), then project_id of an API that takes a
// project id, then project-id / cli-project-id. Sets ProjectIdParam.
common::Result<std::pair<std::string, std::string>> getInputProjectId(model::Context& ctx);

// Chooses the credentials and leaves the chosen profile as cmd.Profile.
// Expects cmd.Profile to hold the call's region, project id and domain id.
common::Result<void> buildTempProfileByParams(model::Context& ctx);

// A typed mode option (mode / cli-mode) in `params` must equal `mode`:
// MODE_NOT_MATCH_OTHER_AUTH_PARAMS_ERROR [USE_ERROR].
common::Result<void> checkModeByAuthParams(const common::InputParams& params, std::string_view mode);

common::Result<void> buildProfileByAKSK(model::Context& ctx);
// The typed access key, secret key and security token into `p` (mode AKSK,
// its own fresh key).
common::Result<void> buildTempAKSKProfile(model::Context& ctx, config::Profile& p);
// Checks the account options and prepares `p` as a token profile without a
// token (the caller obtains it).
common::Result<void> buildTempTokenProfile(model::Context& ctx, config::Profile& p);
// Account options to a token profile holding a fresh password token.
common::Result<void> buildProfileByAccount(model::Context& ctx);
// The typed X-Auth-Token into `p` as a token profile.
common::Result<void> buildTempInputTokenProfile(model::Context& ctx, config::Profile& p);
// A typed token, exchanged for one scoped to the call (the typed token stays
// in use when the exchange fails, with a warning).
common::Result<void> buildProfileByToken(model::Context& ctx);
// Instance-metadata credentials into `p`, which becomes an AK/SK profile
// bound to its own key of `dea` and `authEncrypt`.
common::Result<void> buildProfileByQvmAgency(config::Profile& p, util::Dea dea, std::string_view authEncrypt);

// username, password and domain must come together (CONFIG_PARAM_MUST_COMBINE_ERROR).
common::Result<void> allParamForAccountExist(const common::InputParams& params);

// The text is that of CONFIG_NOT_EXIST_ERROR or CONFIG_PROFILES_NOT_EXIST_ERROR.
bool profileNotExistError(std::string_view text);

// The configured profile, adapted to the call: a typed mode applied, the
// call's region and ids put in, tokens exchanged, agency, instance-metadata,
// assumed-role and single-sign-on credentials obtained (reused from the
// profile's cache while they last), then checked with IsValid. Without a
// configuration the instance-metadata credentials are tried first.
common::Result<void> setProfileFromConfig(model::Context& ctx);

// One of `names` was typed (short or cli- form).
bool AnyParamTyped(const common::InputParams& params, std::span<const std::string_view> names);

// The algorithm and authEncrypt of temporary profiles: the loaded
// configuration's localDea (1 when none or 0) and authEncrypt ("true" when
// none or empty).
struct TempKeySettings {
  util::Dea dea = util::Dea::Intl;
  std::string authEncrypt = "true";
};
TempKeySettings ConfiguredTempKeySettings(const model::Command& cmd);

}  // namespace orvex::cli
