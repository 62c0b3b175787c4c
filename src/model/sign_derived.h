// The derived-key request signature "V11-HMAC-SHA256": the HMAC key is
// derived with HKDF-SHA256 from the secret key, the access key and a
// credential scope of date, region and service word.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "model/http_types.h"

namespace orvex::model {

inline constexpr std::string_view kDerivedSignAlgorithm = "V11-HMAC-SHA256";

// Signs `req`: adds X-Security-Token when `securityToken` is not empty, sets
// X-Sdk-Date unless the request has a parseable one, and sets Authorization:
// "V11-HMAC-SHA256 Credential=<ak>/<date>/<region>/<service>,
// SignedHeaders=<names>, Signature=<hex>". The content type is not signed;
// the raw query is signed as it stands and not changed.
// Errors: empty access or secret key: PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR
// ("AKSK", "cli-access-key,cli-secret-key") [USE_ERROR]; a digest or key
// derivation failure as a plain error (the request is then unsigned).
common::Result<void> signDerivedAKSK(HttpRequest& req, std::string_view accessKey, std::string_view secretKey,
                                     std::string_view securityToken, std::string_view service,
                                     std::string_view region);

// Header names in their stored spelling, without Content-Type*, sorted.
std::vector<std::string> signedHeaders(const HttpHeaders& headers);
// The names joined with ";" in lower case.
std::string joinSignedHeaders(const std::vector<std::string>& names);
// Lines "name:value" per signed name (values sorted in place and trimmed;
// a Host entry first set to the URL's host), each ending in a line feed.
std::string canonicalHeaders(HttpRequest& req, const std::vector<std::string>& names);
// Method, path, raw query, headers, signed names, payload digest.
std::string canonicalRequest(HttpRequest& req, const std::vector<std::string>& names);
// "V11-HMAC-SHA256\n<time>\n<scope>\n<hex sha256 of the canonical request>".
std::string stringToSignDerived(std::string_view canonicalRequest, std::string_view scope,
                                std::chrono::system_clock::time_point t);
// HKDF-SHA256(ikm = secret key, salt = access key, info = scope), 32 bytes,
// as 64 lower-case hexadecimal characters.
common::Result<std::string> getDerivationKey(std::string_view accessKey, std::string_view secretKey,
                                             std::string_view scope);
// HMAC-SHA256 of the string to sign under `key`, in hex.
std::string signDerived(std::string_view stringToSign, std::string_view key);

}  // namespace orvex::model
