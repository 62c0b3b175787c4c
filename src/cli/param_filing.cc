#include "cli/param_filing.h"

#include <algorithm>

#include "cli/json_input.h"
#include "cli/param_match.h"
#include "cli/param_validate.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "model/number_text.h"
#include "model/param_position.h"
#include "model/profile_choice.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

common::CliErrorType UseErr(std::string message) { return common::UseTagError(std::move(message)); }

// System parameters that carry a secret; never shown wherever the request is.
bool IsSecretSystemParam(std::string_view name) {
  for (std::string_view s : {"secret-key", "security-token", "X-Auth-Token", "password"})
    if (name == s || name == config::CliFormOf(s)) return true;
  return false;
}

common::Result<void> parseAndAddSysParamToCtx(model::Context& ctx, std::string_view typedName,
                                              const common::InputParamPtr& param, bool secret) {
  if (auto r = model::ParseCustomParamValue(ctx, *param, typedName); !r) return r;
  if (secret || IsSecretSystemParam(typedName)) param->IsEncrypt = true;
  return putParamToCtxByPosition(ctx, "option", typedName, param);
}

common::Result<void> checkInputBodyParam(model::Context& ctx, std::string_view typedName,
                                         const common::InputParam& param) {
  if (param.MatchedApiType == common::ParamMatchType::PartialMatch && param.Value != "[]" && param.Value != "{}") {
    return common::Fail(UseErr(common::GetMessageWithOneParam("BODY_PARTIAL_PARAM_VALUE_INVALID_ERROR", typedName)));
  }
  return compareWithAllBodyParams(ctx, typedName);
}

common::Result<void> checkApiParamToCtx(model::Context& ctx, std::string_view typedName,
                                        const common::InputParamPtr& param, const common::InnerParam& api) {
  if (auto r = checkNotBodyParam(typedName, param->Value, api); !r) return common::Fail(common::UseTagError(r.error()));
  if (auto r = checkInputBodyParam(ctx, typedName, *param); !r) return r;
  const bool freeKey = std::find(api.Name.begin(), api.Name.end(), "{*}") != api.Name.end();
  if (!freeKey) {
    if (auto r = transArrayQueryParam(typedName, param->Value, api); !r) {
      return common::Fail(common::UseTagError(r.error()));
    }
  }
  return putParamToCtxByPosition(ctx, api.Position, typedName, param);
}

common::Result<void> checkAndAddApiParamToCtx(model::Context& ctx, std::string_view typedName,
                                              const common::InputParamPtr& param, const common::InnerParam& api) {
  if (auto r = model::ParseCustomParamValue(ctx, *param, typedName); !r) return r;
  if (api.Format == "password") param->IsEncrypt = true;
  return checkApiParamToCtx(ctx, typedName, param, api);
}

common::Result<void> checkAndAddSysPlusApiParamToCtx(model::Context& ctx, std::string_view typedName,
                                                     const common::InputParamPtr& param,
                                                     const common::InnerParam& api) {
  if (auto r = parseAndAddSysParamToCtx(ctx, typedName, param, false); !r) return r;
  if (api.Format == "password") param->IsEncrypt = true;
  return checkApiParamToCtx(ctx, typedName, param, api);
}

common::Result<void> buildCtxWhenIsNotApiParam(model::Context& ctx, std::string_view typedName,
                                               const common::InputParamPtr& param, bool isShortReserved) {
  if (param->ParamPosition == "api") return {};
  if (isShortReserved || typedName == "project_id") return parseAndAddSysParamToCtx(ctx, typedName, param, false);
  return common::Fail(UseErr(common::GetMessageWithOneParam("PARAM_INVALID_ERROR", typedName)));
}

}  // namespace

common::Result<void> TransformInputParams(model::Context& ctx) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  for (auto& [name, param] : ctx.InputParams) {
    if (!param) continue;
    if (isSysWhiteParam(*param, name) || (common::EqualFold(name, "--dryrun") && param->Value.empty())) continue;
    const auto [isCliForm, isShort] = CheckIsReservedParam(name);
    if (isCliForm) {
      if (auto r = parseAndAddSysParamToCtx(ctx, name, param, false); !r) return r;
      continue;
    }
    if (isShort) checkHasCliReservedParam(ctx.InputParams, name, *param);
    if (auto r = transformParam(ctx, name, param, isShort); !r) return r;
  }
  if (auto r = checkSingleAuthParamGroup(ctx); !r) return common::Fail(common::UseTagError(r.error()));
  return UnmarshalJsonInput(ctx);
}

common::Result<void> transformParam(model::Context& ctx, std::string_view typedName,
                                    const common::InputParamPtr& shared, bool isShortReserved) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::Command& cmd = *ctx.Command;
  common::InputParam& param = *shared;
  if (!cmd.Params.empty()) {
    associateMatchParam(cmd, param, typedName);
    if (param.MatchedApiType != common::ParamMatchType::NoMatch) {
      const common::InnerParam& api = param.MatchedApiParam;
      if (api.GetParamName() == "X-Auth-Token" && api.Position == "header") {
        return parseAndAddSysParamToCtx(ctx, typedName, shared, api.Format == "password");
      }
      if (!isShortReserved) return checkAndAddApiParamToCtx(ctx, typedName, shared, api);
      if (param.ParamPosition.empty()) {
        if (cmd.GetAutoComplete()) {
          param.ParamPosition = "sys";
        } else if (auto r = model::IsInCustomizeBody(param, typedName, api.GetParamName() == "{*}"); !r) {
          return r;
        }
      }
      if (param.ParamPosition == "sys") return parseAndAddSysParamToCtx(ctx, typedName, shared, false);
      if (param.ParamPosition == "api") return checkAndAddApiParamToCtx(ctx, typedName, shared, api);
      if (param.ParamPosition == "both") return checkAndAddSysPlusApiParamToCtx(ctx, typedName, shared, api);
    }
  }
  return buildCtxWhenIsNotApiParam(ctx, typedName, shared, isShortReserved);
}

void checkHasCliReservedParam(const common::InputParams& params, std::string_view shortName,
                              common::InputParam& param) {
  const auto& names = config::reservedParamNames();
  auto it = names.find(shortName);
  if (it == names.end() || !params.contains(it->second)) return;
  if (param.ParamPosition != "api") {
    common::Warnln(common::GetMessageWithFourParam("INPUT_RESERVED_PARAM_PRIORITY_TIPS", it->second, shortName,
                                                   it->second, util::ProductName));
  }
  param.ParamPosition = "api";
}

common::Result<void> putParamToCtxByPosition(model::Context& ctx, std::string_view position,
                                             std::string_view typedName, common::InputParamPtr param) {
  if (param->Value.empty() && position != "body") {
    return common::Fail(UseErr(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", typedName)));
  }
  const std::string name(typedName);
  if (position == "option" || typedName == "project_id") {
    (IsAuthParamName(typedName) ? ctx.AuthParams : ctx.Options)[name] = param;
  }
  if (position == "body") {
    ctx.BodyParams[name] = param;
  } else if (position == "path") {
    ctx.PathParams[name] = param;
  } else if (position == "query") {
    ctx.QueryParams[name] = param;
  } else if (position == "cookie") {
    ctx.CookieParams[name] = param;
  } else if (position == "header") {
    ctx.HeaderParams[name] = param;
  } else if (position == "formData") {
    ctx.FormData[name] = param;
  } else if (position != "option") {
    return common::Fail(common::CliTagError(
        common::GetMessageWithTwoParam("PARAM_INVALID_POSITION_ERROR", typedName, position)));
  }
  return {};
}

common::Result<void> compareWithAllBodyParams(const model::Context& ctx, std::string_view typedName) {
  for (const auto& [key, _] : ctx.BodyParams) {
    std::string_view shorter = key, longer = typedName;
    if (shorter.size() > longer.size()) std::swap(shorter, longer);
    const bool overlap = shorter == longer || (longer.starts_with(shorter) && longer[shorter.size()] == '.');
    if (overlap) {
      return common::Fail(UseErr(common::GetMessageWithTwoParam("BODY_PARAM_CONFLICT_ERROR", typedName, key)));
    }
  }
  return {};
}

common::Result<void> checkSingleAuthParamGroup(const model::Context& ctx) {
  std::string words;
  int counted = 0;
  for (const AuthParamGroup& g : authParamGroups()) {
    const bool present = std::any_of(g.names.begin(), g.names.end(), [&](const std::string& n) {
      return ctx.AuthParams.contains(config::CliFormOf(n)) || ctx.AuthParams.contains(n);
    });
    if (!present) continue;
    ++counted;
    words += std::string(g.word) + "|";
  }
  if (counted < 2) return {};
  words.pop_back();
  return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("MORE_THAN_ONE_AUTH_TYPE_ERROR", words)});
}

common::Result<void> transArrayQueryParam(std::string_view typedName, std::string_view value,
                                          const common::InnerParam& api) {
  if (api.Position != "query" || std::find(api.Name.begin(), api.Name.end(), "[N]") == api.Name.end()) return {};
  const size_t dot = typedName.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? typedName : typedName.substr(dot + 1);
  long long index = 0;
  if (!config::ParseDecimalInt(last, index)) {
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("PARAM_INVALID_ERROR", typedName)});
  }
  if (auto r = IsBaseTypeValueValid(api, GetRowParamType(api.ParamType), typedName, value); !r) {
    return common::Fail(r.error());
  }
  if (api.MaxItems == 0) return {};
  if (static_cast<double>(index) > api.MaxItems) {
    return common::Fail(common::CliErrorType{common::GetMessageWithThreeParam(
        "PARAM_ITEMS_OUTOFRANGE_ERROR", typedName, model::FormatFloatPlain(api.MinItems),
        model::FormatFloatPlain(api.MaxItems))});
  }
  return {};
}

}  // namespace orvex::cli
