#include "model/skip_verify.h"

#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/custom_params.h"
#include "config/param_tables.h"
#include "config/skip_verify_prompt.h"
#include "model/builtin_commands.h"
#include "model/http_client.h"
#include "model/profile_choice.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::model {
namespace {

constexpr std::string_view kSkipParam = "cli-skip-secure-verify";

common::InputParamPtr Typed(common::InputParams& params, std::string_view name) {
  auto it = params.find(std::string(name));
  return it == params.end() ? nullptr : it->second;
}

bool ProfileChosen(const SkipSecureVerify& r) {
  return r.command && r.command->Conf && r.command->Conf->CustomProfile;
}

// The command words whose skipped verification is logged without a service.
bool IsSystemCommandWord(std::string_view word) {
  const BuiltinCommand* builtin = FindBuiltinCommand(word);
  return builtin && BuiltinOffered(*builtin);
}

}  // namespace

std::shared_ptr<SkipSecureVerify>& CurrentSkipSecureVerify() {
  static std::shared_ptr<SkipSecureVerify> current;
  return current;
}

common::Result<void> BuildSkpSecureVerify(Command& cmd, common::InputParams& params) {
  auto record = std::make_shared<SkipSecureVerify>();
  record->command = &cmd;
  record->params = &params;
  CurrentSkipSecureVerify() = record;
  SkipSecureVerifyDecision = false;
  if (!cmd.GetAutoComplete()) record->skipSecureVerifyParam = Typed(params, kSkipParam);
  record->profileParam = Typed(params, "profile");
  record->cliProfileParam = Typed(params, "cli-profile");
  if (record->skipSecureVerifyParam) {
    if (auto r = setSkipSecureVerify(*record); !r) return r;
  }
  auto decision = verificationSkpSecureVerify(common::EqualFold(cmd.Service, "configure"));
  record->SetIsSkpSecureVerify(decision.value_or(false));
  SkipSecureVerifyDecision = record->isSkipSecureVerify;
  if (!decision) return common::Fail(decision.error());
  return {};
}

common::Result<void> setSkipSecureVerify(SkipSecureVerify& record) {
  common::InputParam& param = *record.skipSecureVerifyParam;
  if (param.IsCustom && !param.HasParsed) {
    if (!ProfileChosen(record)) {
      auto [noConfig, chosen] = setProfileForCommandByParam(record);
      if (!chosen) {
        return common::Fail(common::ResetErrorMessage(
            chosen.error(),
            common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", kSkipParam, chosen.error().errMessage)));
      }
    }
    const config::Profile profile = *record.command->Conf->CustomProfile;
    if (auto r = config::GetCustomParamValue(kSkipParam, param, profile); !r) return r;
    param.HasParsed = true;
  }
  if (param.Value != "true" && param.Value != "false") {
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "CONFIG_ENUM_UNSUPPORT_ERROR", kSkipParam, config::BracketJoined(config::GetBoolValueList()))));
  }
  return {};
}

common::Result<bool> verificationSkpSecureVerify(bool isConfigure) {
  const auto& current = CurrentSkipSecureVerify();
  if (!current || !current->command) return false;
  SkipSecureVerify& record = *current;
  if (record.isHandled) return record.isSkipSecureVerify;
  record.isHandled = true;
  if (!record.skipSecureVerifyParam) {
    if (!ProfileChosen(record)) {
      auto [noConfig, chosen] = setProfileForCommandByParam(record);
      if (!chosen) {
        if (noConfig || isConfigure) return false;
        return common::Fail(chosen.error());
      }
    }
    return record.command->Conf->CustomProfile->SkipSecureVerify == "true";
  }
  if (record.skipSecureVerifyParam->Value != "true") return false;
  auto answer = config::AskSkpSecureVerify(isConfigure);
  if (!answer) return common::Fail(answer.error());
  if (*answer) recordSkipLog(record);
  return *answer;
}

std::pair<bool, common::Result<void>> setProfileForCommandByParam(SkipSecureVerify& record) {
  Command& cmd = *record.command;
  if (!cmd.GetAutoComplete()) promptProfilePriority(record);
  if (record.cliProfileParam) {
    return {false, GetApiCommandCustomProfileByParam(cmd, *record.cliProfileParam, "cli-profile")};
  }
  if (record.profileParam) {
    return {false, GetApiCommandCustomProfileByParam(cmd, *record.profileParam, "profile")};
  }
  if (!cmd.Conf) cmd.Conf = std::make_shared<config::Conf>();
  auto r = cmd.Conf->LoadCurrentProfile();
  if (!r) return {IsNoConfigOrNoProfileError(r.error()), r};
  return {false, r};
}

void promptProfilePriority(SkipSecureVerify& record) {
  if (!record.cliProfileParam || !record.profileParam) return;
  if (record.profileParam->ParamPosition == "api") return;
  common::Warnln(common::GetMessageWithFourParam("INPUT_RESERVED_PARAM_PRIORITY_TIPS", "cli-profile", "profile",
                                                 "cli-profile", util::ProductName));
  record.profileParam->ParamPosition = "api";
}

void recordSkipLog(const SkipSecureVerify& record) {
  const Command* cmd = record.command;
  if (!cmd || cmd->Service.empty() || IsSystemCommandWord(cmd->Service)) {
    util::CliLogError(common::GetMessage("SKIP_SECURE_VERIFY_LOG_FOR_COMMAND"));
  } else if (cmd->Operation.empty()) {
    util::CliLogError(common::GetMessageWithOneParam("SKIP_SECURE_VERIFY_LOG_WITH_SERVICE", cmd->Service));
  } else {
    util::CliLogError(common::GetMessageWithTwoParam("SKIP_SECURE_VERIFY_LOG_WITH_SERVICE_AND_API", cmd->Service,
                                                     cmd->Operation));
  }
}

}  // namespace orvex::model
