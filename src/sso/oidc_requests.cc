/*
 * Runs the three requests of a device sign-in: register a client, ask for a device code, then ask
 * for the access token. Each request has a prepare function that builds the body, a send function
 * that posts it, and an obtain function that turns the answer into a result. SetOidcHost must be
 * called first, because prepare copies the shared host into each request. The token step differs
 * from the others: its error answers are part of the normal flow, so it reads the raw response and
 * reports through a PollSignal whether to ask again.
 */
#include "sso/oidc_requests.h"

#include <utility>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "config/secret_bytes.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "sso/clock.h"
#include "sso/json_fields.h"
#include "sso/sso_errors.h"
#include "util/json_helpers.h"
#include "util/paths.h"

namespace orvex::sso {
namespace {

std::string& HostSlot() {
  static std::string host;
  return host;
}

common::Result<OidcRequest> prepare(std::string_view path, const nlohmann::json& body) {
  OidcRequest r;
  r.Request.Scheme = "https";
  r.Request.Path = std::string(path);
  r.Request.Method = "POST";
  r.Request.XApiExplorerAuth = false;
  r.Request.HostList = {OidcHost()};
  // Plain compact JSON: the service must read back exactly what was typed
  // and issued (no backslash folding).
  r.Body = util::EncodeCompactJson(body);
  r.Request.Body = {model::RequestBody::Kind::Text, r.Body};
  return r;
}

// One POST per host until an answer arrives. `trace` shows the address.
common::Result<model::HttpResponse> post(const OidcRequest& r, bool trace) {
  // Returned as it stands only for an empty host list; otherwise the failure of the last host
  // tried replaces it.
  common::CliErrorType last = LoginError("no identity centre host", common::ErrTag::Cli);
  for (const std::string& host : r.Request.HostList) {
    const std::string url = r.Request.Scheme + "://" + host + r.Request.Path + r.Request.Query;
    auto req =
        model::NewHostRequest(r.Request.Method, r.Request.Scheme, host, r.Request.Path + r.Request.Query, r.Body);
    if (!req) {
      last = LoginError(req.error().errMessage, common::ErrTag::Cli);
      continue;
    }
    req->headers.Set("Content-Type", "application/json");
    if (trace) common::CLIDebug("RequestUrl: " + url);
    auto resp = model::SendRequest(*req, 0, false);
    if (!resp) {
      last = LoginError(resp.error().errMessage, common::ErrTag::OpenApi);
      common::CLIDebug(last.errMessage);
      continue;
    }
    // An answer ends the loop whatever its status, as post does not look at it. Only a request
    // that could not be built or sent moves on to the next host.
    return std::move(*resp);
  }
  return common::Fail(last);
}

// post, then the JSON object of a 2xx answer.
common::Result<nlohmann::json> postForJson(const OidcRequest& r) {
  auto resp = post(r, true);
  if (!resp) return common::Fail(resp.error());
  auto body = model::GetResponseBodyMap(&*resp);
  if (!body) {
    auto err = LoginError(body.error().errMessage, common::ErrTag::OpenApi);
    common::CLIDebug(err.errMessage);
    return common::Fail(err);
  }
  return std::move(*body);
}

common::CliErrorType MissingMember(std::string_view name) {
  return LoginError("Response body has no " + std::string(name) + ".", common::ErrTag::OpenApi);
}

// Gives an empty string for a missing member or one that is not text, so callers cannot tell these
// from an empty text.
std::string StringOf(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The token's expiry is an absolute Unix time; a value too small to be one
// (before 2001) is taken as a lifetime counted from now.
long long AbsoluteExpiry(long long value) {
  constexpr long long kEarliestAbsolute = 1000000000;
  // With the clock at 1700000000, 3600 becomes 1700003600, while 1700003600 is kept as it is.
  return value < kEarliestAbsolute ? NowSeconds() + value : value;
}

}  // namespace

// Empty until SetOidcHost is called. A request already prepared keeps the host it was built with.
std::string OidcHost() { return HostSlot(); }
void SetOidcHost(std::string host) { HostSlot() = std::move(host); }

// Only builds the host name; it takes effect once passed to SetOidcHost.
std::string OidcHostForRegion(std::string_view ssoRegion) {
  return common::FillPlaceholders(build::identityCenterUrl, {ssoRegion});
}

// Registers a public client for the device flow. The grant type named here is the one
// prepareForAccessToken sends later, so the two must stay equal.
common::Result<OidcRequest> prepareForClientIdAndSecret(std::string_view clientName) {
  nlohmann::json body = {
      {"client_name", std::string(clientName)},
      {"client_type", "public"},
      {"token_endpoint_auth_method", "client_secret_post"},
      {"grant_types", nlohmann::json::array({"urn:ietf:params:oauth:grant-type:device_code"})},
      {"response_types", nlohmann::json::array({"code"})},
  };
  return prepare("/v1/clients", body);
}

common::Result<config::ClientIdAndSecret> sendRequestForClientIdAndSecret() {
  // The time in the name tells apart registrations made in different seconds.
  auto r = prepareForClientIdAndSecret(util::CliName + "_" + std::to_string(NowSeconds()));
  if (!r) return common::Fail(r.error());
  auto body = postForJson(*r);
  if (!body) return common::Fail(body.error());
  return obtainClientIdAndSecretFromBody(*body);
}

// Stops at the first member that is missing, empty or zero and names it in the error, so a result
// is always complete.
common::Result<config::ClientIdAndSecret> obtainClientIdAndSecretFromBody(const nlohmann::json& body) {
  const nlohmann::json* info = ObjectMember(body, "client_info");
  if (!info) return common::Fail(MissingMember("client_info"));
  auto id = NonEmptyText(*info, "client_id");
  if (!id) return common::Fail(MissingMember("client_id"));
  auto secret = NonEmptyText(*info, "client_secret");
  if (!secret) return common::Fail(MissingMember("client_secret"));
  auto expires = NonZeroNumber(*info, "client_secret_expires_at");
  if (!expires) return common::Fail(MissingMember("client_secret_expires_at"));
  // The expiry is kept as decimal text just as the service gave it, without the lifetime
  // conversion used for tokens.
  return config::ClientIdAndSecret{std::move(*id), std::move(*secret), std::to_string(*expires)};
}

common::Result<OidcRequest> prepareForDeviceCode(std::string_view clientId, std::string_view clientSecret,
                                                 std::string_view startUrl) {
  nlohmann::json body = {
      {"client_id", std::string(clientId)},
      {"client_secret", std::string(clientSecret)},
      {"start_url", std::string(startUrl)},
  };
  return prepare("/v1/device/authorize", body);
}

common::Result<DeviceCode> sendRequestForDeviceCode(std::string_view clientId, std::string_view clientSecret,
                                                    std::string_view startUrl) {
  auto r = prepareForDeviceCode(clientId, clientSecret, startUrl);
  if (!r) return common::Fail(r.error());
  auto body = postForJson(*r);
  // Comes after the post, which sends this text, and before the error check, so it runs on both
  // outcomes.
  config::ClearByteMemory(r->Body);
  if (!body) return common::Fail(body.error());
  return obtainDeviceCodeFromBody(*body);
}

common::Result<DeviceCode> obtainDeviceCodeFromBody(const nlohmann::json& body) {
  // These members sit at the top level of the answer, not in a nested object as with the client
  // and the token.
  auto code = NonEmptyText(body, "device_code");
  if (!code) return common::Fail(MissingMember("device_code"));
  auto uri = NonEmptyText(body, "verification_uri_complete");
  if (!uri) return common::Fail(MissingMember("verification_uri_complete"));
  auto expires = NonZeroNumber(body, "expires_in");
  if (!expires) return common::Fail(MissingMember("expires_in"));
  DeviceCode d;
  d.DeviceCode = std::move(*code);
  d.VerificationUri = LocalisedVerificationUri(*uri);
  // expires_in is a lifetime: 600 received at 1700000000 gives 1700000600. The clock is read after
  // the answer arrived.
  d.ExpireAt = NowSeconds() + *expires;
  // The interval is optional; when it is missing, zero or negative, the default of the DeviceCode
  // type stays.
  if (auto interval = NonZeroNumber(body, "interval"); interval && *interval > 0) d.Interval = *interval;
  return d;
}

// Puts the language into the sign-in page's address, ahead of the fragment. With the language
// "en-us", "login.html#/d" becomes "login.html?locale=en-us#/d".
std::string LocalisedVerificationUri(std::string_view uri) {
  static constexpr std::string_view kFrom = "login.html#";
  const std::string to = "login.html?locale=" + common::DocLanguage + "#";
  std::string out;
  size_t pos = 0;
  // The search goes on behind each match in the original text, so inserted text is never scanned
  // again.
  for (size_t hit; (hit = uri.find(kFrom, pos)) != std::string_view::npos; pos = hit + kFrom.size()) {
    out.append(uri.substr(pos, hit - pos)).append(to);
  }
  // Adds the rest after the last match, which is the whole address when nothing matched.
  out.append(uri.substr(pos));
  return out;
}

common::Result<OidcRequest> prepareForAccessToken(std::string_view clientId, std::string_view clientSecret,
                                                  std::string_view deviceCode, std::string_view startUrl) {
  nlohmann::json body = {
      {"client_id", std::string(clientId)},
      {"client_secret", std::string(clientSecret)},
      {"device_code", std::string(deviceCode)},
      {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
      {"redirect_uri", std::string(startUrl)},
  };
  return prepare("/v1/tokens", body);
}

// Makes a single attempt. Waiting, repeating and giving up at the expiry are left to the caller,
// who may pass a null signal if it does not poll.
common::Result<config::AccessTokenResult> sendRequestForAccessToken(std::string_view clientId,
                                                                    std::string_view clientSecret,
                                                                    std::string_view deviceCode,
                                                                    std::string_view startUrl, PollSignal* signal) {
  // Reset before anything can fail, so a signal from an earlier attempt cannot be mistaken for
  // this one's.
  if (signal) *signal = PollSignal::None;
  auto r = prepareForAccessToken(clientId, clientSecret, deviceCode, startUrl);
  if (!r) return common::Fail(r.error());
  // The token request carries the device code: its address is not traced.
  auto resp = post(*r, false);
  config::ClearByteMemory(r->Body);
  if (!resp) return common::Fail(resp.error());
  // The raw response is passed on because a pending sign-in arrives as an error answer, whose code
  // has to be read from the body.
  return obtainAccessTokenFromRsp(&*resp, signal);
}

// Rejects an unusable body first, then splits on the status: below 400 the token is taken out,
// otherwise the error code decides between asking again and a final error.
common::Result<config::AccessTokenResult> obtainAccessTokenFromRsp(const model::HttpResponse* resp,
                                                                   PollSignal* signal) {
  if (signal) *signal = PollSignal::None;
  if (!resp || !resp->body) {
    return common::Fail(LoginError(common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR"), common::ErrTag::OpenApi));
  }
  if (!resp->bodyError.empty()) {
    return common::Fail(LoginError(common::GetMessageWithOneParam("READ_RESPONSE_BODY_ERROR", resp->bodyError),
                                   common::ErrTag::OpenApi));
  }
  const std::string& text = *resp->body;
  if (text.empty()) {
    return common::Fail(LoginError(common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR"), common::ErrTag::OpenApi));
  }
  // Done before parsing, so it also happens for a body that turns out not to be JSON.
  model::RecordRequestId(resp, false);
  auto body = model::ResponseBodyToMap(text);
  if (!body) return common::Fail(LoginError(body.error().errMessage, common::ErrTag::OpenApi));
  if (resp->statusCode >= 200 && resp->statusCode < 400) {
    const nlohmann::json* info = ObjectMember(*body, "token_info");
    if (!info) return common::Fail(MissingMember("token_info"));
    auto token = NonEmptyText(*info, "access_token");
    if (!token) return common::Fail(MissingMember("access_token"));
    auto expires = NonZeroNumber(*info, "expires_in");
    if (!expires) return common::Fail(MissingMember("expires_in"));
    // Unlike the client's expiry, this value may be a lifetime, so it is made absolute before it
    // is stored as text.
    return config::AccessTokenResult{std::move(*token), std::to_string(AbsoluteExpiry(*expires))};
  }
  // The service's own codes first, then the RFC 8628 error names.
  const std::string code = StringOf(*body, "error_code");
  const std::string error = StringOf(*body, "error");
  if (code == "IIC.1608" || (code.empty() && error == "authorization_pending")) {
    if (signal) *signal = PollSignal::Pending;
    // Pending and slow-down share this message, so a caller can tell them apart only by the
    // signal.
    return common::Fail(LoginError("authorization pending exception", common::ErrTag::OpenApi));
  }
  if (code.empty() && error == "slow_down") {
    if (signal) *signal = PollSignal::SlowDown;
    return common::Fail(LoginError("authorization pending exception", common::ErrTag::OpenApi));
  }
  if (code == "IIC.1613" || (code.empty() && error == "access_denied")) {
    // Here and for the expired code the signal stays None, which marks the error as final. The tag
    // also differs from that of service errors.
    return common::Fail(LoginError(common::GetMessage("CANCEL_AUTHORIZATION_ERROR"), common::ErrTag::Use));
  }
  if (code == "IIC.1612" || (code.empty() && error == "expired_token")) {
    return common::Fail(LoginError(common::GetMessage("CONFIG_SSO_LOGIN_TIMEOUT_ERROR"), common::ErrTag::Use));
  }
  // For an unrecognised code the whole answer becomes the message, so the service's own
  // explanation is kept.
  return common::Fail(LoginError(text, common::ErrTag::OpenApi));
}

}  // namespace orvex::sso
