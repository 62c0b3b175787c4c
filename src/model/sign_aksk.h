// The AK/SK request signature "SDK-HMAC-SHA256", and the building blocks the
// derived-key signature shares with it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "model/http_types.h"

namespace orvex::model {

inline constexpr std::string_view kSdkSignAlgorithm = "SDK-HMAC-SHA256";
inline constexpr std::string_view kHeaderXDate = "X-Sdk-Date";
inline constexpr std::string_view kHeaderContentSha256 = "X-Sdk-Content-Sha256";

// Signs one request with an access key id and its secret key. The secret is
// wiped when the signer goes away.
struct Signer {
  std::string AccessKey;
  std::string SecretKey;

  Signer(std::string ak, std::string sk) : AccessKey(std::move(ak)), SecretKey(std::move(sk)) {}
  Signer(const Signer&) = delete;
  Signer& operator=(const Signer&) = delete;
  ~Signer();

  // Sets X-Sdk-Date (unless the request has a parseable one), rewrites the
  // query into its canonical form, sorts the values of every header, and sets
  // Authorization: "SDK-HMAC-SHA256 Access=<ak>, SignedHeaders=<names>,
  // Signature=<hex>". Every header on the request is signed under its
  // lower-case name. The body is hashed once (or X-Sdk-Content-Sha256 used).
  // Fails (plain error) only when a digest cannot be made; the request then
  // has no Authorization.
  common::Result<void> Sign(HttpRequest& req) const;
};

// The time of signing; tests replace it. nullptr restores the system clock.
using SignClock = std::chrono::system_clock::time_point (*)();
void SetSignClock(SignClock clock);
std::chrono::system_clock::time_point SignNow();

// "20240102T030405Z" (UTC).
std::string FormatSignTime(std::chrono::system_clock::time_point t);
// The time of a text in that form, or none.
std::optional<std::chrono::system_clock::time_point> ParseSignTime(std::string_view text);

// The decoded path split at "/", each piece escaped (util::escape), joined,
// with a "/" appended unless it already ends with one ("" gives "/").
std::string canonicalURL(std::string_view decodedPath);
// Sorted names, each with its sorted values, escaped, "name=value" joined by
// "&"; also becomes the request's raw query.
std::string canonicalQueryString(HttpRequest& req);
// Every header name of the request in lower case, sorted.
std::vector<std::string> getRequestHeaders(const HttpRequest& req);
// "name:value" lines (values sorted in place and trimmed; for "host" the
// URL's host), each followed by a line feed.
std::string canonicalLowerHeaders(HttpRequest& req, const std::vector<std::string>& signedHeaders);
// X-Sdk-Content-Sha256 when set, else the body's SHA-256 in hex.
std::string canonicalBody(const HttpRequest& req);
// Method, path, query, headers, signed names, payload digest; line feeds between.
std::string canonicalReq(HttpRequest& req, const std::vector<std::string>& signedHeaders);
// "SDK-HMAC-SHA256\n<time>\n<hex sha256 of the canonical request>".
std::string stringToSign(std::string_view canonicalRequest, std::chrono::system_clock::time_point t);
// HMAC-SHA256 of `text` under `key`, 32 raw bytes.
std::string hmacsha256(std::string_view key, std::string_view text);

// One canonical line "name:value\n" per value (values trimmed), in order.
std::string CanonicalHeaderLines(std::string_view lowerName, const std::vector<std::string>& values);

}  // namespace orvex::model
