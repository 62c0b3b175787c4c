// The send step under every gateway request: where components install the
// two re-sign hooks, an "X-Auth-Token" is re-signed for the cipher type the
// target service wants, and a 401 is retried once with the other type.
// Nothing in this program installs the hooks, so every request is a plain send.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "clusteraccess/cache/cache.h"
#include "common/errors.h"
#include "model/http_client.h"

namespace orvex::clusteraccess::rest {

inline constexpr std::string_view kCipherSM = "SM";
inline constexpr std::string_view kCipherGeneral = "generalCipher";

struct TokenHooks {
  // Whether the named service wants SM-signed tokens.
  std::function<common::Result<bool>(const std::string& service)> targetServiceSMConfig;
  // The token re-signed for the cipher type name.
  std::function<common::Result<std::string>(const std::string& token, std::string_view cipherType)> resignToken;
  // Host name to service name.
  std::map<std::string, std::string> targetServices;
};
TokenHooks& Hooks();

// The expiring caches of the re-sign side (two of 12 hours cleaned daily, one
// of 1 minute cleaned every 2 minutes), made on first use and kept for the
// process.
struct TokenCaches {
  cache::Cache& first;
  cache::Cache& second;
  cache::Cache& shortLived;
};
TokenCaches Caches();

// SM_PKITOKEN_STATUS is "SMOnly" or "SMCompatible".
bool IsSMPkiTokenEnable();

// Whether the token (base64 of a PKCS#7 signed-data structure, "/" written
// as "-") was signed with the SM3 digest. Fails with "decode base64: ...",
// "pkcs7.Parse: ..." or "should be only one signature found".
common::Result<bool> IsSMPkiToken(const std::string& token);

// (token to send, its cipher type name, error or none).
std::tuple<std::string, std::string, std::optional<common::CliErrorType>> ResignTokenIfNeeded(
    const std::string& token, const std::string& service);

// Sends `req` through `client`, with the re-sign step when it is active.
std::expected<model::HttpResponse, model::TransportError> DoRequestWithAutoToken(model::HttpClient& client,
                                                                                model::HttpRequest req);

}  // namespace orvex::clusteraccess::rest
