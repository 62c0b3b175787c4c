#include "cli/credentials.h"

#include "cli/assume_role.h"
#include "cli/identity_agency.h"
#include "cli/identity_request.h"
#include "cli/identity_token.h"
#include "cli/json_input.h"
#include "cli/prepare_call.h"
#include "cli/project_ids.h"
#include "cli/qvm_agency.h"
#include "cli/service_hooks.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "config/configure_ops.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kAgencyNames[] = {"cli-agency-domain-id", "cli-agency-domain-name", "cli-agency-name",
                                             "cli-source-profile"};
constexpr std::string_view kAkSkNames[] = {"access-key", "secret-key", "security-token"};
constexpr std::string_view kAccountNames[] = {"username", "password", "domain"};

common::InputParamPtr ParsedParam(std::string value) {
  auto p = common::MakeInputParam(std::move(value));
  p->HasParsed = true;
  return p;
}

// The agency road: the typed mode, then a matching profile option, then
// the edition decide between agency tokens and assumed roles.
common::Result<void> buildAgencyRoad(model::Context& ctx) {
  if (auto mode = config::FindReservedParam(ctx.Options, "mode")) {
    if (mode->Value == "AssumeRole") return buildProfileByAssumeRole(ctx);
    if (mode->Value == "agency") return buildProfileByAg(ctx);
  }
  if (auto profile = config::FindReservedParam(ctx.Options, "profile")) {
    const auto& conf = ctx.Command->Conf;
    if (conf && conf->CustomProfile && conf->CustomProfile->ProfileName == profile->Value) {
      if (conf->CustomProfile->AuthMode == "AssumeRole") return buildProfileByAssumeRole(ctx);
      if (conf->CustomProfile->AuthMode == "agency") return buildProfileByAg(ctx);
    }
  }
  const std::string_view station = config::Station();
  if (station == "cn" || station == "intl") return buildProfileByAssumeRole(ctx);
  return buildProfileByAg(ctx);
}

}  // namespace

bool AnyParamTyped(const common::InputParams& params, std::span<const std::string_view> names) {
  for (std::string_view n : names) {
    if (config::FindReservedParam(params, n)) return true;
  }
  return false;
}

TempKeySettings ConfiguredTempKeySettings(const model::Command& cmd) {
  TempKeySettings s;
  if (cmd.Conf && cmd.Conf->Configuration) {
    const config::configuration& c = *cmd.Conf->Configuration;
    if (c.LocalDea != util::Dea::Unset) s.dea = c.LocalDea;
    if (!c.AuthEncrypt.empty()) s.authEncrypt = c.AuthEncrypt;
  }
  return s;
}

common::Result<void> setProfile(model::Context& ctx, common::InputParam& region) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::Command& cmd = *ctx.Command;
  auto temp = std::make_shared<config::Profile>();
  temp->Region = region.Value;
  cmd.Profile = temp;
  if (cmd.HasProjectIdParam) {
    auto id = getInputProjectId(ctx);
    if (!id) return common::Fail(id.error());
    if (auto r = temp->SetProjectId(id->first, id->second); !r) return r;
  }
  if (cmd.HasDomainIdParam || IsGlobalService()) {
    std::string name;
    if (auto domain = config::FindReservedParam(ctx.AuthParams, "domain-id", &name)) {
      ctx.DomainIdParam = domain;
      if (auto r = temp->SetDomainId(name, domain->Value); !r) return r;
    }
  }
  if (auto r = buildTempProfileByParams(ctx); !r) return r;
  config::Profile& chosen = *cmd.Profile;
  if (chosen.ProjectId.empty() && cmd.HasProjectIdParam &&
      (chosen.AuthMode == "AKSK" || chosen.AuthMode == "SSO")) {
    setProjectIdByRemote(ctx, region);
  }
  return {};
}

common::Result<std::pair<std::string, std::string>> getInputProjectId(model::Context& ctx) {
  auto [key, value] = getJsonInputProjectId(ctx);
  if (!key.empty()) {
    if (value.empty()) {
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", key)));
    }
    if (auto r = executionWhenCustomInJsonInput(ctx, value, false); !r) {
      return common::Fail(common::UseTagError(r.error()));
    }
    ctx.PathParams["project_id"] = ParsedParam(value);
    ctx.ProjectIdParam = ParsedParam(value);
    return std::make_pair(key, value);
  }
  std::string name;
  common::InputParamPtr found;
  if (ctx.Command->HasProjectIdParam) {
    if (auto it = ctx.AuthParams.find("project_id"); it != ctx.AuthParams.end() && it->second) {
      name = "project_id";
      found = it->second;
    }
  }
  if (!found) found = config::FindReservedParam(ctx.AuthParams, "project-id", &name);
  if (!found) return std::make_pair(std::string(), std::string());
  ctx.ProjectIdParam = found;
  return std::make_pair(name, found->Value);
}

common::Result<void> buildTempProfileByParams(model::Context& ctx) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::Command& cmd = *ctx.Command;
  if (!cmd.Profile) cmd.Profile = std::make_shared<config::Profile>();
  const common::InputParams& auth = ctx.AuthParams;
  if (AnyParamTyped(auth, kAgencyNames)) return buildAgencyRoad(ctx);
  if (AnyParamTyped(auth, kAkSkNames)) return buildProfileByAKSK(ctx);
  if (AnyParamTyped(auth, kAccountNames)) return buildProfileByAccount(ctx);
  if (config::FindReservedParam(auth, "X-Auth-Token")) return buildProfileByToken(ctx);
  if (auto mode = config::FindReservedParam(ctx.Options, "mode"); mode && mode->Value == "qvmAgency") {
    const TempKeySettings keys = ConfiguredTempKeySettings(cmd);
    return buildProfileByQvmAgency(*cmd.Profile, keys.dea, keys.authEncrypt);
  }
  return setProfileFromConfig(ctx);
}

common::Result<void> checkModeByAuthParams(const common::InputParams& params, std::string_view mode) {
  std::string name;
  auto typed = config::FindReservedParam(params, "mode", &name);
  if (!typed || typed->Value == mode) return {};
  return common::Fail(common::UseTagError(
      common::GetMessageWithThreeParam("MODE_NOT_MATCH_OTHER_AUTH_PARAMS_ERROR", mode, name, mode)));
}

common::Result<void> buildProfileByAKSK(model::Context& ctx) {
  if (auto r = checkModeByAuthParams(ctx.Options, "AKSK"); !r) return r;
  return buildTempAKSKProfile(ctx, *ctx.Command->Profile);
}

common::Result<void> buildTempAKSKProfile(model::Context& ctx, config::Profile& p) {
  if (auto r = config::AllParamForAkSkExist(ctx.AuthParams); !r) return common::Fail(common::UseTagError(r.error()));
  p.AuthMode = "AKSK";
  const TempKeySettings keys = ConfiguredTempKeySettings(*ctx.Command);
  if (auto r = p.SetKeyAndNonceByDea(keys.dea, keys.authEncrypt); !r) return r;
  return config::SetAKSKAuthParam(ctx.AuthParams, p);
}

common::Result<void> buildTempTokenProfile(model::Context& ctx, config::Profile& p) {
  if (auto r = allParamForAccountExist(ctx.AuthParams); !r) return r;
  p.AuthMode = "token";
  const TempKeySettings keys = ConfiguredTempKeySettings(*ctx.Command);
  return p.SetKeyAndNonceByDea(keys.dea, keys.authEncrypt);
}

common::Result<void> allParamForAccountExist(const common::InputParams& params) {
  std::string names;
  bool all = true;
  for (std::string_view n : kAccountNames) {
    std::string typed;
    if (!config::FindReservedParam(params, n, &typed)) {
      all = false;
      typed = config::CliFormOf(n);
    }
    names += (names.empty() ? "" : ",") + typed;
  }
  if (all) return {};
  return common::Fail(
      common::UseTagError(common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", names)));
}

common::Result<void> buildProfileByAccount(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  if (auto r = buildTempTokenProfile(ctx, *cmd.Profile); !r) return r;
  std::string modeName;
  if (config::FindReservedParam(ctx.Options, "mode", &modeName)) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithOneParam("MODE_CANNOT_EXISTS_WITH_ACCOUNT_ERROR", modeName)));
  }
  if (auto r = obtainAccountToken(ctx, *cmd.Profile, false); !r) {
    common::DebugAndLog("Failed to get token. Cause: " + r.error().errMessage);
    return common::Fail(common::CliErrorType{
        common::GetMessageWithTwoParam("USER_PASSWORD_ACCESS_FAILED_ERROR", r.error().errMessage,
                                       common::GetSupportUrl(common::docConfigure)),
        r.error().errTag});
  }
  return {};
}

common::Result<void> buildTempInputTokenProfile(model::Context& ctx, config::Profile& p) {
  std::string name;
  auto token = config::FindReservedParam(ctx.AuthParams, "X-Auth-Token", &name);
  const TempKeySettings keys = ConfiguredTempKeySettings(*ctx.Command);
  if (auto r = p.SetKeyAndNonceByDea(keys.dea, keys.authEncrypt); !r) return r;
  if (auto r = p.SetToken(name, token ? token->Value : std::string()); !r) {
    return common::Fail(AuthFailedError(r.error().errMessage, common::ErrTag::Cli));
  }
  p.AuthMode = "token";
  return {};
}

common::Result<void> buildProfileByToken(model::Context& ctx) {
  if (auto r = checkModeByAuthParams(ctx.Options, "token"); !r) return r;
  config::Profile& p = *ctx.Command->Profile;
  if (auto r = buildTempInputTokenProfile(ctx, p); !r) return r;
  if (auto r = exchangeCurrentToken(ctx, p); !r) logWhenExchangeTokenFailed(r.error());
  return {};
}

common::Result<void> buildProfileByQvmAgency(config::Profile& p, util::Dea dea, std::string_view authEncrypt) {
  if (auto r = p.SetKeyAndNonceByDea(dea, authEncrypt); !r) return r;
  return getQvmAgTempAKSK(p);
}

bool profileNotExistError(std::string_view text) {
  return text == common::GetMessageWithOneParam("CONFIG_NOT_EXIST_ERROR", util::CliName) ||
         text == common::GetMessageWithOneParam("CONFIG_PROFILES_NOT_EXIST_ERROR", util::CliName);
}

}  // namespace orvex::cli
