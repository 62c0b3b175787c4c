// The configured profile as the credentials of one call.
#include "cli/assume_role.h"
#include "cli/credentials.h"
#include "cli/credentials_cache.h"
#include "cli/identity_agency.h"
#include "cli/identity_token.h"
#include "cli/qvm_agency.h"
#include "common/console.h"
#include "config/param_tables.h"
#include "model/profile_choice.h"
#include "sso/sso_login.h"

namespace orvex::cli {
namespace {

// Without a configuration, a virtual server's own credentials may serve.
common::Result<void> chooseConfiguredProfile(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  auto chosen = model::SetCustomProfile(cmd, ctx.Options);
  if (chosen) return {};
  // Only the missing-profile error opens the way to the metadata fallback; any other error goes
  // straight back to the caller.
  if (!profileNotExistError(chosen.error().errMessage)) return chosen;
  auto metadata = std::make_shared<config::Profile>();
  metadata->AuthMode = "AKSK";
  const TempKeySettings keys = ConfiguredTempKeySettings(cmd);
  // The fallback's own failure only reaches the debug log, and the caller still gets the original
  // missing-profile error.
  if (auto r = buildProfileByQvmAgency(*metadata, keys.dea, keys.authEncrypt); !r) {
    common::CLIDebug(r.error().errMessage);
    return chosen;
  }
  // setProfileFromConfig dereferences CustomProfile as soon as this function succeeds, so the
  // fallback must store its profile here.
  cmd.Conf->CustomProfile = metadata;
  return {};
}

}  // namespace

common::Result<void> setProfileFromConfig(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  if (!cmd.Conf) cmd.Conf = std::make_shared<config::Conf>();
  if (auto r = chooseConfiguredProfile(ctx); !r) return r;
  config::Conf& conf = *cmd.Conf;
  if (auto r = sso::GetStsTokenBySso(conf, *conf.CustomProfile); !r) {
    return common::Fail(common::UseTagError(r.error()));
  }
  // The call's mode, region and ids go into a copy, so these assignments leave the profile object
  // held by the configuration as it was.
  auto copy = std::make_shared<config::Profile>(*conf.CustomProfile);
  std::string modeName;
  if (auto mode = config::FindReservedParam(ctx.Options, "mode", &modeName)) {
    if (auto r = copy->SetAuthMode(modeName, mode->Value); !r) return r;
  }
  // Must run before cmd.Profile is replaced below, because it still holds the values given for
  // this call. An empty field keeps the configured value.
  if (const auto& temp = cmd.Profile) {
    if (!temp->Region.empty()) copy->Region = temp->Region;
    if (!temp->ProjectId.empty()) copy->ProjectId = temp->ProjectId;
    if (!temp->DomainId.empty()) copy->DomainId = temp->DomainId;
  }
  cmd.Profile = copy;
  auto cache = CacheOfConfiguredProfile(&conf, copy->ProfileName);
  // A failed exchange is logged, not returned, so the call goes on with the token it already has.
  if (auto r = exchangeCurrentToken(ctx, *copy, cache ? &*cache : nullptr); !r) logWhenExchangeTokenFailed(r.error());
  if (auto r = convertAgProfileToTokenProfile(ctx); !r) return r;
  if (cmd.Profile->AuthMode == "qvmAgency") {
    if (auto r = getQvmAgTempAKSK(*cmd.Profile); !r) return r;
  }
  if (auto r = convertArProfileToAKSKProfile(ctx); !r) return r;
  return cmd.Profile->IsValid();
}

}  // namespace orvex::cli
