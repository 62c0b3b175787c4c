/*
 * Turns an operation name and a map of dotted member names into a request for the identity
 * service, and its answer into a token with an expiry. buildIamCommand has to run first, because
 * it puts hosts, path, method and body into the command's request. obtainAccountTokenFromRemote
 * then has sendToIamHosts take a copy through prepareForObtainToken and try the hosts in order,
 * each answer being read by obtainTokenFromRsp. The host list is shared state: the first request
 * resolves it, and later ones reuse it until ResetIamHostList empties it.
 */
#include "cli/identity_request.h"

#include <cctype>
#include <ctime>

#include "cli/service_hooks.h"
#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "config/param_tables.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "resource/endpoint_list.h"
#include "util/json_helpers.h"
#include "util/log.h"

namespace orvex::cli {
namespace {

struct IamOperation {
  std::string_view name, method, path;
};

// Several operations share one method and path, so a lookup has to go by name; for the three that
// post to /v3/auth/tokens only the body tells the service what is wanted.
constexpr IamOperation kIamOperations[] = {
    {kListRegions, "GET", "/v3/regions"},
    {kListProjects, "GET", "/v3/projects"},
    {kCreateProject, "POST", "/v3/projects"},
    {kListAuthDomains, "GET", "/v3/auth/domains"},
    {kCreateAgencyToken, "POST", "/v3/auth/tokens"},
    {kCreateScopedToken, "POST", "/v3/auth/tokens"},
    {kCreateUserTokenByPassword, "POST", "/v3/auth/tokens"},
    {kCreateTemporaryAccessKeyByAgency, "POST", "/v3.0/OS-CREDENTIAL/securitytokens"},
};

// A range is set when either bound is non-zero, and then both are copied; leaving both at 0 means
// "no range", so a real range of 0 to 0 cannot be expressed here.
common::InnerParam QueryParam(std::string name, std::string type, double min = 0, double max = 0) {
  common::InnerParam p;
  p.Name = {std::move(name)};
  p.Position = "query";
  p.ParamType = std::move(type);
  p.Format = "common";
  if (min != 0 || max != 0) {
    p.Minimum = min;
    p.Maximum = max;
  }
  return p;
}

std::vector<std::string> DefaultHost() { return {std::string(build::defaultIamHost)}; }

// The length test comes first, so a true result also guarantees that Num can read the same range
// within bounds. The cast is needed because isdigit is undefined for negative char values.
bool Digits(std::string_view s, size_t pos, size_t n) {
  if (pos + n > s.size()) return false;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Checks nothing itself: the caller must have passed the same range through Digits. "2030" builds
// up as 2, 20, 203, 2030.
int Num(std::string_view s, size_t pos, size_t n) {
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// "YYYY-MM-DDTHH:MM:SS", an optional fraction, then "Z" or an offset.
std::optional<long long> ParseIsoTime(std::string_view s) {
  // The order matters: the size test precedes the direct indexing, so s[4] up to s[16] exist when
  // they are read.
  if (!Digits(s, 0, 4) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2) || s[7] != '-' || !Digits(s, 8, 2) ||
      (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !Digits(s, 11, 2) || s[13] != ':' || !Digits(s, 14, 2) ||
      s[16] != ':' || !Digits(s, 17, 2)) {
    return std::nullopt;
  }
  // tm counts years from 1900 and months from 0, so 2030-01 is stored as 130 and 0.
  std::tm tm{};
  tm.tm_year = Num(s, 0, 4) - 1900;
  tm.tm_mon = Num(s, 5, 2) - 1;
  tm.tm_mday = Num(s, 8, 2);
  tm.tm_hour = Num(s, 11, 2);
  tm.tm_min = Num(s, 14, 2);
  tm.tm_sec = Num(s, 17, 2);
  // timegm carries excess values over instead of failing: month 13 would quietly become January of
  // the next year. Second 60 is let through for leap seconds and carries into the next minute.
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60) {
    return std::nullopt;
  }
  size_t pos = 19;
  // The fraction is dropped, not rounded, so 05.9 counts as second 05.
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
  }
  long long offset = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    const int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    if (!Digits(s, pos, 2)) return std::nullopt;
    int hours = Num(s, pos, 2);
    pos += 2;
    // The colon is optional: "+0800" and "+08:00" give the same offset.
    if (pos < s.size() && s[pos] == ':') ++pos;
    if (!Digits(s, pos, 2)) return std::nullopt;
    int minutes = Num(s, pos, 2);
    pos += 2;
    // Local time is UTC plus the offset, so the offset is subtracted at the end: 11:04:05+08:00
    // has offset 28800 and becomes 03:04:05 UTC.
    offset = sign * (hours * 3600LL + minutes * 60LL);
  } else {
    return std::nullopt;  // a time without zone is ambiguous
  }
  // Text left over after the zone rejects the whole value.
  if (pos != s.size()) return std::nullopt;
  return static_cast<long long>(timegm(&tm)) - offset;
}

}  // namespace

std::vector<std::string>& IamHostList() {
  static std::vector<std::string> hosts;
  return hosts;
}

void ResetIamHostList() { IamHostList().clear(); }

common::Result<void> buildIamCommand(model::Context& ctx, std::string_view operation) {
  if (!ctx.Command) ctx.Command = model::NewCommand();
  model::Command& cmd = *ctx.Command;
  cmd.Service = "iam";
  cmd.Operation = std::string(operation);
  cmd.SetAutoComplete(common::InteractiveFlag);
  // The request is replaced as a whole, so anything a caller put into it earlier is lost.
  cmd.Request = model::CLIRequest{};
  cmd.Request.Scheme = "https";
  cmd.Request.ContentType = "application/json;charset=UTF-8";
  cmd.Request.XApiExplorerAuth = true;
  // Only an empty list is resolved, so the region of the first request decides the hosts for later
  // ones too, and a list filled beforehand is kept.
  if (IamHostList().empty()) IamHostList() = buildIamServiceHost(cmd, cmd.Profile ? cmd.Profile->Region : "");
  cmd.Request.HostList = IamHostList();
  if (auto r = buildIamApiCommand(cmd, operation); !r) return r;
  if (!ctx.BodyParams.empty()) {
    // Plain compact JSON, so the service reads exactly the typed values.
    cmd.Request.Body = {model::RequestBody::Kind::Text, util::EncodeCompactJson(getAuthBody(ctx.BodyParams))};
    cmd.Request.HasBodyParams = true;
  }
  return {};
}

// On a match the old parameters are cleared, so a reused command keeps none from an earlier
// operation; an unknown name leaves the command untouched.
common::Result<void> buildIamApiCommand(model::Command& cmd, std::string_view operation) {
  for (const IamOperation& op : kIamOperations) {
    if (op.name != operation) continue;
    cmd.Request.Method = std::string(op.method);
    cmd.Request.Path = std::string(op.path);
    cmd.Params.clear();
    if (operation == kListProjects) {
      // The page limit is the largest 64-bit integer, which as a double rounds up to 2^63.
      cmd.Params = {QueryParam("name", "string"), QueryParam("parent_id", "string"),
                    QueryParam("per_page", "integer", 1, 5000),
                    QueryParam("page", "integer", 1, 9223372036854775807.0)};
    }
    return {};
  }
  return common::Fail(common::CliTagError(common::GetMessageWithOneParam("OPERATION_INVALID_NOTIP_ERROR", operation)));
}

// Never fails: a station other than "cn" and "intl" skips the endpoint lookup altogether, and a
// failed lookup is logged and answered with the default host.
std::vector<std::string> buildIamServiceHost(model::Command& cmd, std::string_view region) {
  const std::string_view station = config::Station();
  if (station != "cn" && station != "intl") {
    common::CLIDebug("The default endpoint will be used.");
    return DefaultHost();
  }
  auto list = resource::GetServiceEndpoints(cmd);
  if (!list) {
    util::CliLogError(list.error());
    common::CLIDebug("Failed to obtain endpoints for IAM service, the default endpoint will be used.");
    return DefaultHost();
  }
  return getIamHostByRegion(region, &*list);
}

std::vector<std::string> getIamHostByRegion(std::string_view region, const resource::EndpointList* list) {
  if (!list || list->GroupList.empty()) {
    common::DebugAndLog("No endpoints available for IAM service, the default endpoint will be used.");
    return DefaultHost();
  }
  for (const resource::EndpointDefinition& group : list->GroupList) {
    // The first group wins even if a later one names the same region. Its endpoints are returned
    // as they are, and an empty list among them makes prepareForObtainToken fail.
    if (group.Region == region) return group.Endpoints;
  }
  common::DebugAndLog("No endpoints available on " + std::string(region) + ", the default endpoint will be used.");
  return DefaultHost();
}

nlohmann::json getAuthBody(const common::InputParams& body) {
  nlohmann::json obj = nlohmann::json::object();
  for (const auto& [name, param] : body) {
    if (!param) continue;
    std::vector<std::string> segments;
    size_t start = 0;
    // Cuts at each dot, and the rest is added after the loop: "auth.scope.project.name" gives
    // auth, scope, project, name. A name without a dot is a single segment.
    for (size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1) {
      segments.push_back(name.substr(start, dot - start));
    }
    segments.push_back(name.substr(start));
    getBodyMap(segments, param->Value, obj);
  }
  return obj;
}

// Walks down one level per segment, creating missing objects, so names with a common prefix end up
// in the same object. Values are stored as strings, and an empty segment list changes nothing.
void getBodyMap(const std::vector<std::string>& segments, const std::string& value, nlohmann::json& obj) {
  nlohmann::json* cur = &obj;
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& key = segments[i];
    if (i + 1 == segments.size()) {
      (*cur)[key] = key == "methods" ? nlohmann::json::array({value}) : nlohmann::json(value);
      return;
    }
    nlohmann::json& next = (*cur)[key];
    // A missing key arrives here as null and becomes an object. A string has to be replaced too,
    // since indexing it by key in the next round would throw.
    if (!next.is_object()) next = nlohmann::json::object();
    cur = &next;
  }
}

common::InputParamPtr NewBodyParam(std::string value, bool secret) {
  auto p = common::MakeInputParam(std::move(value));
  // WipeRequest in the token code finds the values to overwrite by this mark.
  p->IsEncrypt = secret;
  p->HasParsed = true;
  return p;
}

common::Result<PreparedIamRequest> prepareForObtainToken(const model::Context* ctx) {
  if (!ctx || !ctx->Command) return common::Fail(AuthFailedError("failed to obtain API details", common::ErrTag::Cli));
  PreparedIamRequest out;
  // This is a copy, so wiping the prepared body after sending leaves the command's own body text
  // in place; callers clear that themselves.
  out.Request = ctx->Command->Request;
  if (out.Request.HostList.empty()) {
    return common::Fail(AuthFailedError("build request host failed", common::ErrTag::Cli));
  }
  // A request without a body still sends a valid JSON object.
  out.Body = out.Request.Body.kind == model::RequestBody::Kind::None ? "{}" : out.Request.Body.data;
  return out;
}

common::Result<IdentityToken> obtainTokenFromReq(model::HttpRequest& req) {
  // No signature: the password or the token travels in the body.
  req.headers.Set("Content-Type", "application/json");
  auto resp = model::SendRequest(req, 1, false);
  if (!resp) return common::Fail(common::OpenApiTagError(resp.error()));
  return obtainTokenFromRsp(&*resp);
}

common::Result<IdentityToken> obtainTokenFromRsp(const model::HttpResponse* resp) {
  if (!resp) return common::Fail(AuthFailedError(common::GetMessage("RESPONSE_EMPTY_ERROR"), common::ErrTag::OpenApi));
  // Redirect codes count as well: a 302 with the token header is accepted, while a 200 without it
  // is a failure.
  const bool ok = resp->statusCode >= 200 && resp->statusCode < 400;
  if (ok && resp->headers.Has("X-Subject-Token")) {
    IdentityToken out;
    out.Token = config::SecretBytes(resp->headers.Get("X-Subject-Token"));
    if (out.Token.empty()) {
      return common::Fail(AuthFailedError("there is no token in the response header.", common::ErrTag::OpenApi));
    }
    // The expiry is optional. A body that is missing, is not JSON or has no usable expires_at
    // still yields the token, with ExpiresAt left empty.
    if (resp->body && !resp->body->empty()) {
      auto body = model::ResponseBodyToMap(*resp->body);
      if (body && body->contains("token") && (*body)["token"].is_object()) {
        const nlohmann::json& token = (*body)["token"];
        if (auto it = token.find("expires_at"); it != token.end()) {
          if (auto at = ParseExpiry(*it)) out.ExpiresAt = std::to_string(*at);
        }
      }
    }
    return out;
  }
  return common::Fail(FailedAnswerError(*resp));
}

common::CliErrorType AuthFailedError(std::string_view cause, common::ErrTag tag) {
  return common::CliErrorType{common::GetMessageWithOneParam("AUTH_FAILED_ERROR", cause), tag};
}

common::CliErrorType FailedAnswerError(const model::HttpResponse& resp) {
  common::CLIDebug("API response status code is " + std::to_string(resp.statusCode) + ".");
  model::RecordRequestId(&resp, true);
  // The cause is the first of these that is present: the body error, the body text, the bare
  // status.
  if (!resp.bodyError.empty()) return AuthFailedError(resp.bodyError, common::ErrTag::OpenApi);
  if (resp.body && !resp.body->empty()) return AuthFailedError(*resp.body, common::ErrTag::OpenApi);
  return AuthFailedError("API response status code is " + std::to_string(resp.statusCode), common::ErrTag::OpenApi);
}

common::Result<IdentityToken> obtainAccountTokenFromRemote(model::Context& ctx) {
  return sendToIamHosts<IdentityToken>(ctx, nullptr, [](model::HttpRequest& req) { return obtainTokenFromReq(req); });
}

std::optional<long long> ParseExpiry(const nlohmann::json& value) {
  // Holds for unsigned JSON numbers too; a float below loses its fraction.
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) return static_cast<long long>(value.get<double>());
  if (!value.is_string()) return std::nullopt;
  const std::string& s = value.get_ref<const std::string&>();
  // At most 18 digits reach stoll, which always fit into 64 bits. A longer run of digits falls
  // through to ParseIsoTime and is refused there for want of a dash at position 4.
  if (!s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s.size() < 19) {
    return std::stoll(s);
  }
  return ParseIsoTime(s);
}

}  // namespace orvex::cli
