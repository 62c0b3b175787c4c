// The three OIDC requests of the device sign-in (RFC 8628): client
// registration, device authorisation and the token request. Each is a POST
// of a compact JSON body to https://<oidc host><path>; every failure is
// CONFIG_SSO_LOGIN_ERROR around a cause.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "config/sso_records.h"
#include "model/cli_request.h"
#include "model/http_types.h"

namespace orvex::sso {

// The OIDC host of the run: identityCenterUrl with the SSO region in its "%s".
std::string OidcHost();
void SetOidcHost(std::string host);
std::string OidcHostForRegion(std::string_view ssoRegion);

// One device authorisation; lives for one login.
struct DeviceCode {
  std::string DeviceCode;
  std::string VerificationUri;  // complete address, locale inserted
  long long ExpireAt = 0;       // Unix seconds: answer time + expires_in
  long long Interval = 0;       // seconds between polls the server asks for; 0: not given
};

// A request template (scheme, path, POST, the OIDC host) and its body text.
struct OidcRequest {
  model::CLIRequest Request;
  std::string Body;
};

// Why a token request did not yield a token yet.
enum class PollSignal {
  None,      // a final answer (token or failure)
  Pending,   // the user has not approved yet: poll again
  SlowDown,  // poll again, with the interval grown by 5 seconds
};

// --- registration ----------------------------------------------------------
common::Result<OidcRequest> prepareForClientIdAndSecret(std::string_view clientName);
// Registers "<CliName>_<now>" as a public client. The secret comes back plain.
common::Result<config::ClientIdAndSecret> sendRequestForClientIdAndSecret();
// client_info.client_id, client_secret (non-empty texts), client_secret_expires_at (non-zero).
common::Result<config::ClientIdAndSecret> obtainClientIdAndSecretFromBody(const nlohmann::json& body);

// --- device authorisation --------------------------------------------------
common::Result<OidcRequest> prepareForDeviceCode(std::string_view clientId, std::string_view clientSecret,
                                                 std::string_view startUrl);
common::Result<DeviceCode> sendRequestForDeviceCode(std::string_view clientId, std::string_view clientSecret,
                                                    std::string_view startUrl);
// device_code, verification_uri_complete (non-empty), expires_in (non-zero);
// "interval" when the answer gives a positive one.
common::Result<DeviceCode> obtainDeviceCodeFromBody(const nlohmann::json& body);
// "login.html#" becomes "login.html?locale=<DocLanguage>#".
std::string LocalisedVerificationUri(std::string_view uri);

// --- token -----------------------------------------------------------------
common::Result<OidcRequest> prepareForAccessToken(std::string_view clientId, std::string_view clientSecret,
                                                  std::string_view deviceCode, std::string_view startUrl);
// One token request. `signal` tells a pending (or slow-down) answer apart
// from a final failure. The token comes back plain.
common::Result<config::AccessTokenResult> sendRequestForAccessToken(std::string_view clientId,
                                                                    std::string_view clientSecret,
                                                                    std::string_view deviceCode,
                                                                    std::string_view startUrl, PollSignal* signal);
// The token answer: 2xx gives token_info.access_token and expires_in (the
// absolute expiry); otherwise error_code / error decide: pending
// ("IIC.1608", "authorization_pending"), slow down ("slow_down"), cancelled
// ("IIC.1613", "access_denied"), timed out ("IIC.1612", "expired_token"),
// else the body is the cause.
common::Result<config::AccessTokenResult> obtainAccessTokenFromRsp(const model::HttpResponse* resp,
                                                                   PollSignal* signal);

}  // namespace orvex::sso
