/*
 * Signs a request with a key derived for one day, region and service instead of the secret key
 * itself. signDerivedAKSK drives the steps: it completes the headers, builds the canonical text,
 * derives the key from the scope and writes Authorization. The path, header line, digest and HMAC
 * helpers come from the AK/SK signer, while the query is taken as it stands. The header values are
 * sorted on the request itself, so it is sent in signed order.
 */
#include "model/sign_derived.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/messages.h"
#include "common/text.h"
#include "config/secret_bytes.h"
#include "model/digest.h"
#include "model/sign_aksk.h"
#include "util/hex.h"

namespace orvex::model {

namespace {

// The request's X-Sdk-Date when it parses, else now (then also set on it).
std::chrono::system_clock::time_point setBasicDateForHeader(HttpRequest& req) {
  if (auto t = ParseSignTime(req.headers.Get(kHeaderXDate))) return *t;
  auto now = SignNow();
  req.headers.Set(kHeaderXDate, FormatSignTime(now));
  return now;
}

}  // namespace

std::vector<std::string> signedHeaders(const HttpHeaders& headers) {
  std::vector<std::string> names;
  for (const auto& n : headers.Names()) {
    // A prefix match, so any name that begins with "content-type", in whatever case, stays
    // unsigned.
    if (!common::ToLower(n).starts_with("content-type")) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string joinSignedHeaders(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return common::ToLower(out);
}

// Takes the same name list as joinSignedHeaders, so the lines and the listed names agree in order.
std::string canonicalHeaders(HttpRequest& req, const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) {
    // Overwrites the entry on the request, before the values are read, so the Host sent is also
    // the one signed.
    if (common::ToLower(name) == "host") req.headers.Set(name, req.url.host);
    auto values = req.headers.Values(name);
    std::sort(values.begin(), values.end());
    req.headers.SetValues(name, values);
    out += CanonicalHeaderLines(common::ToLower(name), values);
  }
  return out;
}

std::string canonicalRequest(HttpRequest& req, const std::vector<std::string>& names) {
  std::string out = req.method;
  out += '\n';
  out += canonicalURL(req.url.path);
  out += '\n';
  out += req.url.rawQuery;
  out += '\n';
  out += canonicalHeaders(req, names);
  out += '\n';
  out += joinSignedHeaders(names);
  out += '\n';
  out += canonicalBody(req);
  return out;
}

std::string stringToSignDerived(std::string_view canonical, std::string_view scope,
                                std::chrono::system_clock::time_point t) {
  return fmt::format("{}\n{}\n{}\n{}", kDerivedSignAlgorithm, FormatSignTime(t), scope, Sha256Hex(canonical));
}

common::Result<std::string> getDerivationKey(std::string_view accessKey, std::string_view secretKey,
                                             std::string_view scope) {
  auto raw = HkdfSha256(secretKey, accessKey, scope, 32);
  if (!raw) return common::Fail(raw.error());
  // The hexadecimal text itself, 64 characters, serves as the HMAC key later; it is not decoded
  // back to 32 bytes. The raw bytes are wiped once it exists.
  std::string hex = util::HexEncode(*raw);
  config::ClearByteMemory(*raw);
  return hex;
}

std::string signDerived(std::string_view toSign, std::string_view key) {
  return util::HexEncode(hmacsha256(key, toSign));
}

common::Result<void> signDerivedAKSK(HttpRequest& req, std::string_view accessKey, std::string_view secretKey,
                                     std::string_view securityToken, std::string_view service,
                                     std::string_view region) {
  // Checked before the request is touched, so this error leaves it unchanged.
  if (accessKey.empty() || secretKey.empty()) {
    return common::Fail(common::UseTagError(common::GetMessageWithTwoParam(
        "PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "AKSK", "cli-access-key,cli-secret-key")));
  }
  // Added before the names are gathered, so that the token is signed too.
  if (!securityToken.empty()) req.headers.Add("X-Security-Token", std::string(securityToken));
  // An Authorization already on the request is replaced below; signing its
  // old value would give a signature no server can check.
  req.headers.Del("Authorization");
  auto t = setBasicDateForHeader(req);
  auto names = signedHeaders(req.headers);
  std::string canonical = canonicalRequest(req, names);
  // The day comes from the same time as the date header: "20240102T030405Z" gives
  // "20240102/cn-north-4/telvo" for that region and service.
  std::string scope = fmt::format("{}/{}/{}", FormatSignTime(t).substr(0, 8), region, service);
  auto key = getDerivationKey(accessKey, secretKey, scope);
  // On failure the request has no Authorization, but the date, token and sorted values remain.
  if (!key) return common::Fail(key.error());
  const std::string signature = signDerived(stringToSignDerived(canonical, scope, t), *key);
  // The key is wiped as soon as the signature is made, its last use.
  config::ClearByteMemory(*key);
  req.headers.Set("Authorization", fmt::format("{} Credential={}/{}, SignedHeaders={}, Signature={}",
                                               kDerivedSignAlgorithm, accessKey, scope, joinSignedHeaders(names),
                                               signature));
  return {};
}

}  // namespace orvex::model
