#include "cli/request_body.h"

#include <algorithm>

#include "cli/json_input.h"
#include "cli/param_match.h"
#include "cli/param_validate.h"
#include "cli/xml_body.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "config/param_checks.h"
#include "model/json_numbers.h"
#include "model/number_text.h"
#include "model/skeleton.h"
#include "util/json_helpers.h"

namespace orvex::cli {
namespace {

common::CliErrorType UseMsg1(std::string_view key, std::string_view a) {
  return common::UseTagError(common::GetMessageWithOneParam(key, a));
}

common::CliErrorType LevelError(std::string_view name, std::string_view segment) {
  return common::UseTagError(common::GetMessageWithTwoParam("GET_OBJ_BY_META_FAILED_ERROR", name, segment));
}

bool IsBaseType(std::string_view t) {
  for (std::string_view b : {"string", "file", "integer", "number", "float", "boolean"})
    if (t == b) return true;
  return false;
}

// Replaces, below `node`, what the name segments from `depth` on reach.
void MaskAlong(nlohmann::json& node, const std::vector<std::string>& segs, size_t depth) {
  if (depth == segs.size()) {
    if (!node.is_null()) node = "****";
    return;
  }
  const std::string& seg = segs[depth];
  if (seg == "[N]") {
    if (node.is_array())
      for (auto& item : node) MaskAlong(item, segs, depth + 1);
  } else if (seg == "{*}") {
    if (node.is_object())
      for (auto& [_, member] : node.items()) MaskAlong(member, segs, depth + 1);
  } else if (node.is_object() && node.contains(seg)) {
    MaskAlong(node[seg], segs, depth + 1);
  }
}

void MaskCustomTexts(nlohmann::json& node) {
  if (node.is_string()) {
    if (node.get_ref<const std::string&>().starts_with("custom.")) node = "****";
  } else if (node.is_structured()) {
    for (auto& child : node) MaskCustomTexts(child);
  }
}

const nlohmann::json* JsonInputBody(const model::Context& ctx) {
  if (!ctx.HaveParsedJsonInput()) return nullptr;
  const auto& body = ctx.Command->JsonInputInfo->Content->Body;
  if (!body || body->is_null()) return nullptr;
  return &*body;
}

}  // namespace

nlohmann::json MaskJsonInputBody(const nlohmann::json& body, const std::vector<common::InnerParam>& params) {
  nlohmann::json out = body;
  for (const common::InnerParam& p : params) {
    if (p.Position != "body" || p.Format != "password") continue;
    if (p.IsPlaceholder) return "****";
    MaskAlong(out, p.Name, 0);
  }
  MaskCustomTexts(out);
  return out;
}

common::Result<void> buildRequestBody(model::Context& ctx, model::CLIRequest& req) {
  if (const nlohmann::json* body = JsonInputBody(ctx)) {
    // Not through the backslash-halving display encoder: a backslash in a
    // value must reach the server as the backslash it is.
    auto text = util::EncodeJson(*body);
    if (!text) {
      return common::Fail(common::UseTagError(
          common::GetMessageWithOneParam("PARAM_JSON_PARSE_FAILED_ERROR", text.error().errMessage)));
    }
    if (auto r = executionWhenCustomInJsonInput(ctx, *text, true); !r) return common::Fail(common::UseTagError(r.error()));
    if (common::DryRunFlag) text = util::EncodeJson(MaskJsonInputBody(*body, ctx.Command->Params));
    req.Body = {model::RequestBody::Kind::Text, model::RestoreKeptIntegersInJson(text.value_or(std::string()))};
    return {};
  }
  if (!req.HasBodyParams) return {};
  auto tree = buildBody(ctx.BodyParams);
  if (!tree) return common::Fail(tree.error());
  if (req.ContentType.find("application/xml") != std::string::npos) {
    auto xml = EncodeXmlBody(*tree);
    if (!xml) return common::Fail(xml.error());
    req.Body = {model::RequestBody::Kind::Bytes, model::RestoreKeptIntegersInText(*xml)};
    return {};
  }
  if (tree->is_null()) {
    req.Body = {model::RequestBody::Kind::Text, "{}"};
    return {};
  }
  auto text = util::EncodeJson(*tree);
  if (!text) {
    return common::Fail(
        common::CliTagError(common::GetMessageWithOneParam("REQUEST_BODY_PARSE_ERROR", text.error().errMessage)));
  }
  req.Body = {model::RequestBody::Kind::Text, model::RestoreKeptIntegersInJson(*text)};
  return {};
}

common::Result<nlohmann::json> buildBody(const common::InputParams& bodyParams) {
  ParamNames names;
  for (const auto& [_, p] : bodyParams)
    if (p) names.lists.push_back(p->InputKey);
  names.Sort();
  nlohmann::json body;  // null: nothing built yet
  for (const auto& segs : names.lists) {
    const std::string key = common::Join(segs, ".");
    auto it = bodyParams.find(key);
    if (it == bodyParams.end() || !it->second) continue;
    const common::InputParam& entry = *it->second;
    if (entry.MatchedApiType == common::ParamMatchType::NoMatch) {
      return common::Fail(UseMsg1("PARAM_INVALID_ERROR", key));
    }
    if (entry.MatchedApiParam.IsPlaceholder) {
      auto v = assignReqBodyValue(entry);
      if (!v) return common::Fail(v.error());
      body = std::move(*v);
      continue;
    }
    auto next = buildReqBody(std::move(body), entry, 0);
    if (!next) return common::Fail(next.error());
    body = std::move(*next);
  }
  return body;
}

common::Result<nlohmann::json> buildReqBody(nlohmann::json current, const common::InputParam& entry, size_t depth) {
  const auto& segs = entry.InputKey;
  if (depth >= segs.size()) return assignReqBodyValue(entry);
  const std::string& s = segs[depth];
  const std::string name = common::Join(segs, ".");
  const auto& apiName = entry.MatchedApiParam.Name;
  if (IsAllDigits(s) && depth < apiName.size() && apiName[depth] == "[N]") {
    auto index = getArrayIndex(entry, s, depth);
    if (!index) return common::Fail(index.error());
    const size_t i = *index;
    if (current.is_null()) {
      if (i != 0) return common::Fail(UseMsg1("PARAM_ARRAY_NOCONTINUOUS_ERROR", name));
      auto child = buildReqBody(nullptr, entry, depth + 1);
      if (!child) return common::Fail(child.error());
      return nlohmann::json::array({std::move(*child)});
    }
    if (!current.is_array() || current.empty()) return common::Fail(LevelError(name, s));
    if (i > current.size()) return common::Fail(UseMsg1("PARAM_ARRAY_NOCONTINUOUS_ERROR", name));
    auto child = buildReqBody(i == current.size() ? nlohmann::json() : std::move(current[i]), entry, depth + 1);
    if (!child) return common::Fail(child.error());
    if (i == current.size()) {
      current.push_back(std::move(*child));
    } else {
      current[i] = std::move(*child);
    }
    return current;
  }
  if (current.is_null()) {
    auto child = buildReqBody(nullptr, entry, depth + 1);
    if (!child) return common::Fail(child.error());
    nlohmann::json obj = nlohmann::json::object();
    obj[s] = std::move(*child);
    return obj;
  }
  if (!current.is_object()) return common::Fail(LevelError(name, s));
  nlohmann::json member = current.contains(s) ? std::move(current[s]) : nlohmann::json();
  auto child = buildReqBody(std::move(member), entry, depth + 1);
  if (!child) return common::Fail(child.error());
  current[s] = std::move(*child);
  return current;
}

common::Result<size_t> getAndCheckArrayIdx(std::string_view name, std::string_view index) {
  long long n = 0;
  if (!config::ParseDecimalInt(index, n) || n < 0) return common::Fail(UseMsg1("PARAM_ARRAY_INDEX_INVALID_ERROR", name));
  if (n == 0) return common::Fail(UseMsg1("PARAM_ARRAY_INDEX_0_ERROR", name));
  return static_cast<size_t>(n - 1);
}

common::Result<size_t> getArrayIndex(const common::InputParam& entry, std::string_view s, size_t depth) {
  const std::string name = common::Join(entry.InputKey, ".");
  auto index = getAndCheckArrayIdx(name, s);
  if (!index) return index;
  const common::InnerParam& api = entry.MatchedApiParam;
  if (depth + 1 == entry.InputKey.size() && api.MaxItems > 0 && static_cast<double>(*index + 1) > api.MaxItems) {
    return common::Fail(common::UseTagError(common::GetMessageWithThreeParam(
        "PARAM_ITEMS_OUTOFRANGE_ERROR", name, model::FormatFloatPlain(api.MinItems),
        model::FormatFloatPlain(api.MaxItems))));
  }
  return index;
}

common::Result<nlohmann::json> assignReqBodyValue(const common::InputParam& entry) {
  const common::InnerParam& api = entry.MatchedApiParam;
  const std::string name = common::Join(entry.InputKey, ".");
  nlohmann::json value;
  if (entry.MatchedApiType == common::ParamMatchType::TotalMatch) {
    const std::string& type = api.ParamType;
    if (type.starts_with("!")) {
      value = entry.Value;
    } else if (IsBaseType(type) || type.starts_with("array")) {
      auto v = IsBaseTypeValueValid(api, type.starts_with("array") ? GetRowParamType(type) : type, name, entry.Value);
      if (!v) return common::Fail(common::UseTagError(v.error()));
      value = std::move(*v);
    } else if (common::EqualFold(type, "object")) {
      std::optional<nlohmann::json> parsed = model::ParseJsonKeepingIntegers(entry.Value);
      value = parsed ? std::move(*parsed) : nlohmann::json(entry.Value);
    } else {
      return common::Fail(
          common::UseTagError(common::GetMessageWithTwoParam("PARAM_UNSUPPORT_TYPE_ERROR", name, type)));
    }
  } else if (entry.MatchedApiType == common::ParamMatchType::PartialMatch) {
    if (entry.InputKey.size() >= api.Name.size()) return common::Fail(UseMsg1("PARAM_INVALID_ERROR", name));
    const bool list = api.Name[entry.InputKey.size()] == "[N]";
    if (entry.Value != (list ? "[]" : "{}")) {
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", list ? "array" : "map", name)));
    }
    value = list ? nlohmann::json::array() : nlohmann::json::object();
  } else {
    return common::Fail(
        common::UseTagError(common::GetMessageWithTwoParam("PARAM_UNSUPPORT_TYPE_ERROR", name, api.ParamType)));
  }
  if (common::DryRunFlag && entry.IsEncrypt) return nlohmann::json("****");
  return value;
}

common::Result<std::string> formatRequestData(const model::RequestBody& body) {
  switch (body.kind) {
    case model::RequestBody::Kind::None: return std::string();
    case model::RequestBody::Kind::Text:
    case model::RequestBody::Kind::Bytes:
    case model::RequestBody::Kind::Multipart: return body.data;
    default: return common::Fail(common::CliErrorType{"invalid request data"});
  }
}

}  // namespace orvex::cli
