/*
 * Turns a request template into its stored JSON form and reads it back. The readers share one
 * convention: an absent or null key leaves the default in place, and a wrong type gives an error
 * that ends the whole read. Only the text of a body is stored, not its kind, so a Bytes or
 * Multipart body comes back as Text.
 */
#include "model/cli_request.h"

#include <fmt/format.h>

namespace orvex::model {

using nlohmann::ordered_json;

ordered_json CLIRequestToJson(const CLIRequest& req) {
  ordered_json j = ordered_json::object();
  j["Scheme"] = req.Scheme;
  j["Path"] = req.Path;
  j["Method"] = req.Method;
  j["Query"] = req.Query;
  // The kind decides, not the length: an empty Text body is written as an empty string, not as
  // null.
  j["Body"] = req.Body.kind == RequestBody::Kind::None ? ordered_json(nullptr) : ordered_json(req.Body.data);
  j["HasBodyParams"] = req.HasBodyParams;
  j["XApiExplorerAuth"] = req.XApiExplorerAuth;
  j["ContentType"] = req.ContentType;
  // Leaving out empty values loses nothing, as a missing key reads back as the same empty default.
  if (!req.HostList.empty()) j["HostList"] = req.HostList;
  if (!req.Endpoint.empty()) j["Endpoint"] = req.Endpoint;
  if (!req.AuthMode.empty()) j["AuthMode"] = req.AuthMode;
  if (!req.Headers.empty()) j["Headers"] = common::InputParamsToJson(req.Headers);
  if (!req.Cookie.empty()) j["Cookie"] = common::InputParamsToJson(req.Cookie);
  return j;
}

namespace {

common::CliErrorType badKey(std::string_view key) {
  return common::CliErrorType{fmt::format("invalid request template: key {} has the wrong type", key)};
}

common::Result<void> readText(const ordered_json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) return common::Fail(badKey(key));
  out = it->get<std::string>();
  return {};
}

common::Result<void> readBool(const ordered_json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_boolean()) return common::Fail(badKey(key));
  out = it->get<bool>();
  return {};
}

common::Result<void> readTexts(const ordered_json& j, const char* key, std::vector<std::string>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_array()) return common::Fail(badKey(key));
  // A bad element further on leaves `out` partly filled; the caller then returns the error and
  // drops the request.
  out.clear();
  for (const auto& v : *it) {
    if (!v.is_string()) return common::Fail(badKey(key));
    out.push_back(v.get<std::string>());
  }
  return {};
}

common::Result<void> readParams(const ordered_json& j, const char* key, common::InputParams& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  auto params = common::InputParamsFromJson(*it);
  // The parser's own error is passed on, so it need not have the wording of badKey.
  if (!params) return common::Fail(params.error());
  out = std::move(*params);
  return {};
}

}  // namespace

common::Result<CLIRequest> CLIRequestFromJson(const ordered_json& j) {
  if (!j.is_object()) return common::Fail(common::CliErrorType{"invalid request template: not an object"});
  CLIRequest r;
  // The braced list runs all the readers, left to right, before the loop looks at any result. If
  // both Path and Headers are wrong, the loop meets Path first and reports that one. Binding
  // AuthMode to readTexts requires common::AuthMode to be std::string itself.
  for (auto step : {readText(j, "Scheme", r.Scheme), readText(j, "Path", r.Path), readText(j, "Method", r.Method),
                    readText(j, "Query", r.Query), readBool(j, "HasBodyParams", r.HasBodyParams),
                    readBool(j, "XApiExplorerAuth", r.XApiExplorerAuth),
                    readText(j, "ContentType", r.ContentType), readTexts(j, "HostList", r.HostList),
                    readText(j, "Endpoint", r.Endpoint), readTexts(j, "AuthMode", r.AuthMode),
                    readParams(j, "Headers", r.Headers), readParams(j, "Cookie", r.Cookie)}) {
    if (!step) return common::Fail(step.error());
  }
  // Read apart from the others because a type other than text is no error here: the object {"a":1}
  // becomes an Unsupported body holding its dumped text.
  if (auto it = j.find("Body"); it != j.end() && !it->is_null()) {
    if (it->is_string()) {
      r.Body = {RequestBody::Kind::Text, it->get<std::string>()};
    } else {
      r.Body = {RequestBody::Kind::Unsupported, it->dump()};
    }
  }
  return r;
}

}  // namespace orvex::model
