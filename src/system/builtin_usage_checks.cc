#include "system/builtin_usage_checks.h"

#include <algorithm>

#include <re2/re2.h>

#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/typed_names.h"
#include "config/custom_params.h"
#include "config/log_settings.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "model/profile_choice.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::system {
namespace {

common::CliErrorType Invalid(std::string_view names) {
  return common::UseTagError(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", names));
}

bool Typed(const common::InputParams& params, std::string_view shortName) {
  return config::FindReservedParam(params, shortName) != nullptr;
}

}  // namespace

bool checkMultiCmdInput(const model::Command& cmd, const std::vector<std::string>& operations) {
  if (!cmd.Operation.empty()) {
    for (const auto& op : operations) {
      if (common::EqualFold(op, cmd.Operation)) return true;
    }
    common::Errorln(common::UseTagError(common::GetMessageWithOneParam("OPERATION_INVALID_ERROR", cmd.Operation)));
    return false;
  }
  if (!cmd.GetHelp()) common::Errorln(common::UseTagError(common::GetMessage("OPERATION_NO_ERROR")));
  return false;
}

common::Result<void> checkSystemParamKey(const common::InputParams& params, const std::vector<std::string>& allowed) {
  if (allowed.empty()) {
    if (params.empty()) return {};
    return common::Fail(Invalid(common::InvalidParamList(params)));
  }
  for (const auto& [name, p] : params) {
    const bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) {
      return a == name || config::CliFormOf(a) == name;
    });
    if (!ok) return common::Fail(Invalid(name));
    if (p && !p->Value.empty()) continue;
    // A short form shadowed by a typed, non-empty cli- form is dropped later.
    const std::string cliName = config::CliFormOf(name);
    if (cliName != name) {
      auto it = params.find(cliName);
      if (it != params.end() && it->second) {
        if (!it->second->Value.empty()) continue;
        return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", cliName)));
      }
    }
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", name)));
  }
  return {};
}

common::Result<void> checkTimeout(std::string_view name, std::string_view shown, const common::InputParam& p) {
  if (name != "read-timeout" && name != "connect-timeout") return {};
  long long n = 0;
  if (config::ParseDecimalInt(p.Value, n) && n > 0) return {};
  return common::Fail(common::UseTagError(common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", shown, "Min.: 1")));
}

common::Result<void> checkSysParamValueValid(std::string_view name, std::string_view shown,
                                             const common::InputParam& p) {
  const auto& lists = config::paramValueLists();
  auto it = lists.find(config::CliFormOf(name));
  if (it != lists.end()) {
    if (std::find(it->second.begin(), it->second.end(), p.Value) == it->second.end()) {
      const auto shownList = config::CliFormOf(name) == "cli-mode" ? config::GetShowModeList() : it->second;
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", shown, config::BracketJoined(shownList))));
    }
  }
  if (auto r = config::CheckParamLen(name, shown, p.Value); !r) return r;
  if (auto r = checkTimeout(name, shown, p); !r) return r;
  if (name == "retry-count") {
    if (auto r = config::CheckRetryCount(shown, p.Value); !r) return common::Fail(r.error());
  }
  if (auto check = config::logParamCheckers(name)) {
    if (auto r = check(shown, p); !r) return r;
  }
  const auto& patterns = config::paramPatterns();
  if (auto pat = patterns.find(name); pat != patterns.end()) {
    RE2 re(pat->second);
    if (!re.ok() || !RE2::FullMatch(p.Value, re)) {
      return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
          "PARAM_REQUIRED_UNVALID_ERROR", shown, common::GetSupportUrl(common::docConfigure, config::Station()))));
    }
  }
  return {};
}

common::Result<void> checkParams(model::Command& cmd, common::InputParams& params,
                                 const std::vector<std::string>& allowed) {
  for (const auto& name : allowed) {
    auto [typed, p] = config::GetReservedParamAndDeleteRedundant(params, name);
    if (typed.empty() || !p) continue;
    if (p->IsCustom && !p->HasParsed) {
      if (auto r = model::GetSystemCommandCustomProfile(cmd, params); !r) {
        return common::Fail(common::ResetErrorMessage(
            r.error(), common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", typed, r.error().errMessage)));
      }
      if (!cmd.Conf || !cmd.Conf->CustomProfile) {
        return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
            "CUSTOM_PARAM_PARSE_ERROR", typed, config::NoConfigExistError())));
      }
      const config::Profile profile = *cmd.Conf->CustomProfile;
      if (auto r = config::GetCustomParamValue(typed, *p, profile); !r) return r;
      p->HasParsed = true;
      params[typed] = p;
    }
    if (auto r = checkSysParamValueValid(name, typed, *p); !r) return common::Fail(common::UseTagError(r.error()));
  }
  return {};
}

common::Result<void> checkConflictCustomFlag(const common::InputParams& params, bool isSet) {
  std::string customName;
  auto custom = config::FindReservedParam(params, "custom", &customName);
  if (!custom) return {};
  std::string profileName;
  const bool profileTyped = config::FindReservedParam(params, "profile", &profileName) != nullptr;
  if (isSet && custom->Value == "true") {
    if ((profileTyped && params.size() > 2) || (!profileTyped && params.size() > 1)) {
      return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
          "CONFIG_CUSTOM_FLICT_WITH_OTHER_PARAMS_ERROR", customName, profileTyped ? profileName : "cli-profile")));
    }
    return {};
  }
  std::string keyName;
  if (custom->Value == "false" && config::FindReservedParam(params, "custom-key", &keyName)) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithTwoParam("CUSTOM_MUST_BE_TRUE_WHEN_CUSTOM_KEY_INPUT_ERROR", keyName, customName)));
  }
  return {};
}

common::Result<void> checkGroupedAuthParams(const common::InputParams& params) {
  if (Typed(params, "access-key") || Typed(params, "secret-key") || Typed(params, "security-token")) {
    if (auto r = config::AllParamForAkSkExist(params); !r) return r;
  }
  if (Typed(params, "cli-agency-domain-id") || Typed(params, "cli-agency-domain-name") ||
      Typed(params, "cli-agency-name")) {
    if (auto r = config::AllParamForAgExist(params); !r) return r;
  }
  if (Typed(params, "cli-sso-start-url") || Typed(params, "cli-sso-region")) {
    if (auto r = config::AllParamForSsoExist(params); !r) return r;
  }
  return {};
}

common::Result<void> checkSystemParamValue(model::Context& ctx, const std::vector<std::string>& allowed) {
  model::Command& cmd = *ctx.Command;
  common::InputParams& params = ctx.InputParams;
  if (cmd.Operation == "set" && !allowed.empty() && params.empty()) {
    return common::Fail(common::UseTagError(common::GetMessage("PARAM_NO_ERROR")));
  }
  if (auto r = checkParams(cmd, params, allowed); !r) return r;
  if (auto r = checkConflictCustomFlag(params, cmd.Operation == "set"); !r) return r;
  if (auto r = checkGroupedAuthParams(params); !r) return r;
  if (auto source = config::FindReservedParam(params, "cli-source-profile")) {
    config::Conf empty;
    config::Conf& conf = cmd.Conf ? *cmd.Conf : empty;
    if (auto r = config::SourceProfileValid(conf, params, source->Value, nullptr); !r) return r;
  }
  return {};
}

common::Result<void> getParamMapAndCheck(model::Context& ctx) {
  if (!ctx.Command) return {};
  const auto table = model::GetSystemParamMap();
  auto service = table.find(ctx.Command->Service);
  if (service == table.end()) return {};
  auto op = service->second.find(ctx.Command->Operation);
  if (op == service->second.end()) return {};
  const std::vector<std::string> allowed = op->second ? op->second() : std::vector<std::string>{};
  if (auto r = checkSystemParamKey(ctx.InputParams, allowed); !r) return r;
  return checkSystemParamValue(ctx, allowed);
}

void RegisterSystemParamLists() {
  model::SetSystemParamLists({
      .ConfigureSet = &config::GetConfigureSetParams,
      .ConfigureShow = &config::GetConfigureShowParams,
      .ConfigureDelete = &config::GetConfigureDeleteParams,
      .ConfigureList = &config::GetConfigureListParams,
      .ConfigureSso = &config::GetConfigureSsoParams,
      .LogSet = &config::GetLogSetParams,
      .TemplateList = &config::GetTemplateListParams,
      .TemplateDownload = &config::GetTemplateDownloadParams,
      .MetaDownload = &config::GetMetaDownloadParams,
      .Update = &config::GetUpdateParams,
  });
}

bool PrepareBuiltinOperation(model::Context& ctx) {
  util::SetCliLoggerFormat(ctx.Command->Service, ctx.Command->Operation);
  RegisterSystemParamLists();
  if (auto r = getParamMapAndCheck(ctx); !r) {
    PrintOptionCheckError(*ctx.Command, r.error());
    return false;
  }
  return true;
}

void PrintOptionCheckError(const model::Command& cmd, const common::CliErrorType& err) {
  common::Errorln(err);
  common::Infoln("\n" + common::GetMessageWithThreeParam("SYSTEM_HELP_TIPS", util::CliName, cmd.Service, cmd.Operation));
}

}  // namespace orvex::system
