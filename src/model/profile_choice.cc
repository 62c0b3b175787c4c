/*
 * Picks the profile a command works with and resolves custom values from it. Each chooser first
 * checks whether the command's Conf already holds a CustomProfile, then looks for a profile
 * parameter, and otherwise loads the current profile. Service calls take a longer path, because a
 * short "profile" may belong to the API and its ParamPosition must be settled before anything is
 * loaded. The chosen profile lives in the Conf, so the first successful choice holds for the rest
 * of the command.
 */
#include "model/profile_choice.h"

#include "common/messages.h"
#include "config/custom_params.h"
#include "config/param_tables.h"
#include "model/param_position.h"
#include "util/paths.h"

namespace orvex::model {
namespace {

config::Conf& ConfOf(Command& cmd) {
  // A command made without a configuration behaves as one without a file.
  if (!cmd.Conf) cmd.Conf = std::make_shared<config::Conf>();
  return *cmd.Conf;
}

// Goes through ConfOf, so even this check gives a command without a Conf an empty one.
bool Chosen(Command& cmd) { return ConfOf(cmd).CustomProfile != nullptr; }

common::Result<void> LoadByName(Command& cmd, common::InputParam& param, std::string_view typedName) {
  return config::GetCustomProfileByProfileName(ConfOf(cmd), param, typedName);
}

}  // namespace

// The missing-profile case is recognised by comparing the full message text, so the message must
// be built here with the same key and argument as where the error is raised.
bool IsNoConfigOrNoProfileError(const common::CliErrorType& err) {
  return config::IsNoConfigExistError(err) ||
         err.errMessage == common::GetMessageWithOneParam("CONFIG_PROFILES_NOT_EXIST_ERROR", util::CliName);
}

common::Result<void> SetCustomProfile(Command& cmd, const common::InputParams& params) {
  if (Chosen(cmd)) return {};
  std::string typed;
  if (auto param = config::FindReservedParam(params, "profile", &typed)) return LoadByName(cmd, *param, typed);
  return ConfOf(cmd).LoadCurrentProfile();
}

common::Result<void> GetSystemCommandCustomProfile(Command& cmd, common::InputParams& params) {
  if (Chosen(cmd)) return {};
  auto [typed, param] = config::GetReservedParamAndDeleteRedundant(params, "profile");
  if (!typed.empty() && param) return LoadByName(cmd, *param, typed);
  return ConfOf(cmd).LoadCurrentProfile();
}

// When the profile parameter itself is being resolved, it is fetched by a plain lookup. For other
// parameters the warning variant is used; if that returns no typed name, the parameter is dropped
// and the current profile is loaded.
common::Result<void> SetApiCustomProfile(Command& cmd, common::InputParams& params, std::string_view resolving) {
  if (Chosen(cmd)) return {};
  std::string typed;
  common::InputParamPtr param;
  if (resolving == "cli-profile" || resolving == "profile") {
    param = config::FindReservedParam(params, "profile", &typed);
  } else {
    std::tie(typed, param) = config::GetReservedParamValueAndWarning(params, "profile");
    if (typed.empty()) param.reset();
  }
  if (param) return GetApiCommandCustomProfileByParam(cmd, *param, typed);
  return ConfOf(cmd).LoadCurrentProfile();
}

common::Result<void> GetApiCommandCustomProfileByParam(Command& cmd, common::InputParam& param,
                                                       std::string_view typedName) {
  if (Chosen(cmd)) return {};
  if (typedName == "cli-profile") return LoadByName(cmd, param, typedName);
  if (typedName == "profile" && param.ParamPosition.empty()) {
    // Help and completion load the profile before the question below could be reached, and leave
    // ParamPosition empty.
    if (cmd.GetHelp() || cmd.GetAutoComplete()) return LoadByName(cmd, param, typedName);
    if (!IsSpecialServiceApi(cmd.Service, cmd.Operation).second) {
      param.ParamPosition = "both";
      return LoadByName(cmd, param, typedName);
    }
    if (auto r = IsInCustomizeBody(param, typedName, true); !r) return r;
  }
  // Reached with a position set by the answer just given or by an earlier call. With "api" the
  // value belongs to the service, so the current profile is used instead.
  if (param.ParamPosition == "sys" || param.ParamPosition == "both") return LoadByName(cmd, param, typedName);
  return ConfOf(cmd).LoadCurrentProfile();
}

// HasParsed is set only at the end, so a failed resolution can be tried again, while plain values
// are marked on their first pass.
common::Result<void> ParseCustomParamValue(Context& ctx, common::InputParam& param, std::string_view typedName) {
  if (param.HasParsed) return {};
  if (param.IsCustom) {
    if (!ctx.Command) ctx.Command = NewCommand();
    Command& cmd = *ctx.Command;
    if (auto r = SetApiCustomProfile(cmd, ctx.InputParams, typedName); !r) {
      return common::Fail(common::ResetErrorMessage(
          r.error(), common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", typedName, r.error().errMessage)));
    }
    // The dereference relies on SetApiCustomProfile having succeeded just above.
    const config::Profile profile = *cmd.Conf->CustomProfile;
    if (auto r = config::GetCustomParamValue(typedName, param, profile); !r) return r;
    // A value taken from a profile is never shown, stored encrypted or not.
    param.IsEncrypt = true;
  }
  param.HasParsed = true;
  return {};
}

}  // namespace orvex::model
