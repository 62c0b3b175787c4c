#include "clusteraccess/rest/result.h"

#include <nlohmann/json.hpp>

namespace orvex::clusteraccess::rest {
namespace {

std::string Text(const nlohmann::json& level, const char* key) {
  auto it = level.find(key);
  return it != level.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<Detail> Details(const nlohmann::json& level, const char* key) {
  std::vector<Detail> out;
  auto it = level.find(key);
  if (it == level.end() || !it->is_array()) return out;
  for (const auto& d : *it) {
    if (d.is_object()) out.push_back({Text(d, "error_code"), Text(d, "error_msg")});
  }
  return out;
}

// The code and message one level of the body yields, when it qualifies.
std::optional<IamNewPlaneError> FromLevel(const nlohmann::json& level) {
  if (!level.is_object() || Text(level, "encoded_authorization_message").empty()) return std::nullopt;
  IamNewPlaneError e;
  e.EncodedAuthorizationMessage = Text(level, "encoded_authorization_message");
  std::string code = Text(level, "error_code"), msg = Text(level, "error_msg");
  if (code.empty() || msg.empty()) {
    msg = Text(level, "message");
    if (msg.empty()) return std::nullopt;
    auto c = level.find("code");
    if (c == level.end() || c->is_null()) {
      code = "0";
    } else if (c->is_number()) {
      code = c->dump();
    } else {
      code = c->is_string() ? c->get<std::string>() : c->dump();
    }
  }
  e.ErrCode = std::move(code);
  e.ErrMsg = std::move(msg);
  e.Details = Details(level, "details");
  for (Detail& d : Details(level, "error_details")) e.Details.push_back(std::move(d));
  return e;
}

}  // namespace

std::optional<IamNewPlaneError> ConvertIamNewPlaneError(const common::CliErrorType& err, int statusCode,
                                                       std::string_view body) {
  if (statusCode != 403 || body.empty()) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto found = FromLevel(doc);
  if (!found && doc.contains("error")) found = FromLevel(doc["error"]);
  if (found) found->ErrorRetain = err;
  return found;
}

common::Result<void> Result::PerformRequest(Request& req, const ErrorDecoder* decoder) {
  auto resp = req.Do();
  if (!resp) return common::Fail(resp.error());
  StatusCode = resp->statusCode;
  RequestID = resp->headers.Get("X-Request-Id");
  Header = resp->headers;
  if (!resp->bodyError.empty()) return common::Fail(common::CliErrorType{resp->bodyError});
  Body = resp->body.value_or("");
  if (StatusCode >= 200 && StatusCode <= 299) return {};
  if (decoder != nullptr) std::tie(ErrorCode, ErrorMessage) = decoder->Decode(Body);
  std::string url = req.URL() ? req.URL()->String() : req.RawURL();
  common::CliErrorType err{"unexpected response code [" + std::to_string(StatusCode) + "] when accessing [" +
                           req.Method() + " " + url + "] in request [" + RequestID + "], response body: [" + Body +
                           "]"};
  IamError = ConvertIamNewPlaneError(err, StatusCode, Body);
  return common::Fail(err);
}

}  // namespace orvex::clusteraccess::rest
