#include "cli/json_input.h"

#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "config/param_tables.h"
#include "model/json_numbers.h"
#include "model/param_position.h"
#include "model/profile_choice.h"
#include "model/skeleton.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/json_helpers.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kCustomPrefix = "custom.";

std::string FileExtension(std::string_view path) {
  const size_t sep = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
  return std::string(path.substr(dot));
}

common::CliErrorType ReadFileError(std::string_view key, std::string_view cause) {
  return common::UseTagError(common::GetMessageWithTwoParam("READ_PARAM_FILE_ERROR", key, cause));
}

// The name under which a parameter outside the body stands in the file.
std::string FileName(const common::InnerParam& p) {
  if (p.ParamType.starts_with("array") && p.Name.size() == 2 && p.Name[1] == "[N]") return p.Name[0];
  return p.GetParamName();
}

}  // namespace

common::Result<void> isJsonInput(model::Context& ctx) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::Command& cmd = *ctx.Command;
  auto [typed, param] = config::GetReservedParamValueAndWarning(ctx.InputParams, "jsonInput");
  if (typed.empty() || !param) return {};
  if (typed == "jsonInput" && param->ParamPosition.empty()) {
    if (model::IsSpecialServiceApi(cmd.Service, cmd.Operation).second) {
      if (auto r = model::IsInCustomizeBody(*param, typed, true); !r) return r;
    } else {
      param->ParamPosition = "both";
    }
  }
  if (typed == "jsonInput" && param->ParamPosition != "sys" && param->ParamPosition != "both") return {};
  if (auto r = model::ParseCustomParamValue(ctx, *param, typed); !r) return r;
  auto info = std::make_shared<model::JsonInputInfo>();
  info->JsonKey = typed;
  info->JsonFile = param->Value;
  cmd.JsonInputInfo = std::move(info);
  return {};
}

common::Result<void> UnmarshalJsonInput(model::Context& ctx) {
  if (!ctx.Command || !ctx.Command->JsonInputInfo || ctx.Command->JsonInputInfo->JsonKey.empty()) return {};
  model::JsonInputInfo& info = *ctx.Command->JsonInputInfo;
  const std::string& key = info.JsonKey;
  if (!common::EqualFold(FileExtension(info.JsonFile), ".json")) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithTwoParam("INCORRECT_FILE_TYPE_ERROR", key, ".json")));
  }
  auto path = util::CheckInputFileSize(info.JsonFile, kJsonInputMaxSize);
  if (!path) return common::Fail(ReadFileError(key, path.error().errMessage));
  auto content = util::ReadFileWithLock(*path);
  if (!content) return common::Fail(ReadFileError(key, content.error().errMessage));
  // The file may have grown since its size was checked.
  if (static_cast<long long>(content->size()) > kJsonInputMaxSize) {
    return common::Fail(ReadFileError(key, common::GetMessage("FILE_OVERSIZE_ERROR")));
  }
  bool isNull = false;
  auto decoded = model::DecodeSkeleton(*content, &isNull);
  if (!decoded) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("JSONINPUT_FILE_PARSE_ERROR", key)));
  }
  if (isNull || !decoded->HasAnyGroup()) {
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "PARAM_JSONINPUT_FORMAT_ERROR", key, common::GetSupportUrl(common::docParamInput))));
  }
  info.Content = std::make_shared<model::Skeleton>(std::move(*decoded));
  return {};
}

const nlohmann::json* JsonInputGroup(const model::Context& ctx, std::string_view position) {
  if (!ctx.HaveParsedJsonInput()) return nullptr;
  const model::Skeleton& s = *ctx.Command->JsonInputInfo->Content;
  const std::optional<nlohmann::json>* group = nullptr;
  if (position == "path") group = &s.Path;
  else if (position == "query") group = &s.Query;
  else if (position == "header") group = &s.Header;
  else if (position == "cookie") group = &s.Cookie;
  else if (position == "formData") group = &s.FormData;
  if (!group || !group->has_value() || (*group)->is_null()) return nullptr;
  return &**group;
}

const common::InnerParam* FindNonBodyParamByKey(const model::Context& ctx, std::string_view position,
                                                std::string_view key) {
  if (!ctx.Command) return nullptr;
  for (const common::InnerParam& p : ctx.Command->Params) {
    if (p.Position == position && (FileName(p) == key || p.GetParamName() == key)) return &p;
  }
  return nullptr;
}

common::Result<common::InputParams> assembleJsonInputParams(model::Context& ctx, const nlohmann::json& part,
                                                            std::string_view position) {
  common::InputParams out;
  if (!part.is_object()) return out;
  auto add = [&](const std::string& baseKey, const std::string& entryKey,
                 const nlohmann::json& value) -> common::Result<void> {
    std::optional<std::string> digits = model::KeptIntegerDigits(value);
    auto text = digits ? common::Result<std::string>(*digits) : util::InterfaceToString(baseKey, value);
    if (!text) return common::Fail(text.error());
    if (auto r = executionWhenCustomInJsonInput(ctx, *text, false); !r) return r;
    auto param = common::MakeInputParam(*text);
    param->HasParsed = true;
    // Secret whichever way it came in: a password-format parameter or a
    // "custom." text is masked as it is when typed on the command line.
    const common::InnerParam* api = FindNonBodyParamByKey(ctx, position, baseKey);
    param->IsEncrypt = text->starts_with(kCustomPrefix) || (api && api->Format == "password");
    out[entryKey] = std::move(param);
    return {};
  };
  for (const auto& [key, value] : part.items()) {
    if (value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) {
        if (auto r = add(key, key + "." + std::to_string(i + 1), value[i]); !r) return common::Fail(r.error());
      }
      continue;
    }
    if (auto r = add(key, key, value); !r) return common::Fail(r.error());
  }
  return out;
}

common::Result<void> executionWhenCustomInJsonInput(model::Context& ctx, std::string_view text, bool wholeText) {
  if (ctx.ConfirmCustomJsonInput) return {};
  const bool met = wholeText ? text.find(kCustomPrefix) != std::string_view::npos : text.starts_with(kCustomPrefix);
  if (!met) return {};
  const std::string key =
      ctx.Command && ctx.Command->JsonInputInfo ? ctx.Command->JsonInputInfo->JsonKey : std::string("cli-jsonInput");
  common::ConfirmationWithOutLineWrap(common::GetMessageWithOneParam("CAN_NOT_USE_CUSTOM_IN_JSONINPUT_TIPS", key));
  auto yes = util::ReadUserConfirm();
  if (!yes) return common::Fail(yes.error());
  if (!*yes) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam("CUSTOM_PARAM_KEY_NOT_ALLOW_ERROR", key)));
  }
  ctx.ConfirmCustomJsonInput = true;
  return {};
}

}  // namespace orvex::cli
