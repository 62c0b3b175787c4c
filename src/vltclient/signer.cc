#include "vltclient/signer.h"

#include <algorithm>

#include "common/text.h"
#include "vltclient/log.h"
#include "vltclient/text_util.h"
#include "vltclient/url_parts.h"

namespace orvex::vltclient {

namespace {

bool isLowerHex64(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Customer-key headers of both dialects, lower case without prefix.
constexpr const char* kCustomerKeyHeaders[] = {"server-side-encryption-customer-key",
                                               "copy-source-server-side-encryption-customer-key"};

// Map nodes of the headers that signing and sending set on every request,
// kept by the thread for its next one: their memory is used again, their
// values never are (each is set before it is sent).
std::vector<HeaderMap::node_type>& spareNodes() {
  thread_local std::vector<HeaderMap::node_type> nodes;
  return nodes;
}
constexpr size_t kSpareNodes = 8;

// `value` alone, in the room the values have.
void setOnlyValue(std::vector<std::string>& values, std::string_view value) {
  if (values.size() != 1) {
    values.clear();
    values.emplace_back();
  }
  values.front().assign(value);
}

// `name` then holds `value` alone, in the spelling given when it is new.
HeaderMap::iterator setOnly(HeaderMap& headers, std::string_view name, std::string_view value) {
  auto it = headers.find(name);
  if (it == headers.end()) return headers.insert(SpareHeaderNode(name, value)).position;
  setOnlyValue(it->second, value);
  return it;
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

HeaderMap::node_type SpareHeaderNode(std::string_view name, std::string_view value) {
  auto& nodes = spareNodes();
  HeaderMap::node_type node;
  if (nodes.empty()) {
    HeaderMap one;
    one.emplace(std::string(name), std::vector<std::string>());
    node = one.extract(one.begin());
  } else {
    auto same = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.key() == name; });
    if (same == nodes.end()) same = nodes.end() - 1;
    node = std::move(*same);
    nodes.erase(same);
    if (node.key() != name) node.key().assign(name);
  }
  setOnlyValue(node.mapped(), value);
  return node;
}

void KeepSpareHeaderNode(HeaderMap::node_type node) {
  auto& nodes = spareNodes();
  if (node && nodes.size() < kSpareNodes) nodes.push_back(std::move(node));
}

void KeepSigningHeaderNodes(HeaderMap& headers) {
  for (const char* name : {"Host", "Date", "x-amz-date", "x-amz-content-sha256", "Authorization"}) {
    if (auto it = headers.find(std::string_view(name)); it != headers.end()) KeepSpareHeaderNode(headers.extract(it));
  }
}

bool IsDnsSafeBucket(const std::string& bucket) {
  if (bucket.empty() || bucket.size() > 63) return false;
  if (bucket.front() == '-' || bucket.front() == '.' || bucket.back() == '-' || bucket.back() == '.') return false;
  if (bucket.find("..") != std::string::npos) return false;
  return bucket.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == std::string::npos;
}

void encodeHeaders(HeaderMap& headers) {
  for (auto& [name, values] : headers) {
    // Only ideographs and bytes that are not UTF-8 change: ASCII stays as it is.
    for (auto& v : values) {
      if (!isAscii(v)) v = UrlEncode(v, true);
    }
  }
}

void prepareHostAndDate(HeaderMap& headers, const std::string& host, bool v4) {
  setOnly(headers, "Host", host);
  if (auto it = headers.find("x-amz-date"); it != headers.end()) {
    bool accepted = false;
    if (it->second.size() == 1) {
      const std::string& v = it->second.front();
      if (v4) {
        if (auto t = ParseLongDate(v)) {
          setOnly(headers, "Date", FormatUtcToRfc1123(*t));
          accepted = true;
        }
      } else if (v.ends_with("GMT")) {
        setOnly(headers, "Date", v);
        accepted = true;
      }
    }
    if (!accepted) headers.erase("x-amz-date");
  }
  if (!headers.contains("Date")) setOnly(headers, "Date", FormatUtcToRfc1123(Now()));
}

std::string MaskForLog(std::string text, const HeaderMap& headers, const std::string& query) {
  std::string token;
  for (const char* name : {"x-vlt-security-token", "x-amz-security-token"}) {
    auto it = headers.find(name);
    if (it != headers.end() && !it->second.empty()) {
      token = it->second.front();
      break;
    }
  }
  if (token.empty()) {
    for (const auto& part : SplitQuery(query)) {
      for (const char* p : {"x-amz-security-token=", "x-vlt-security-token="}) {
        std::string_view pre(p);
        if (part.starts_with(pre) && part.size() > pre.size()) token = part.substr(pre.size());
      }
    }
  }
  text = MaskSecret(std::move(text), token);
  for (const auto& [name, values] : headers) {
    std::string lower = common::ToLower(common::TrimSpace(name));
    if (!lower.starts_with(kHeaderPrefix) && !lower.starts_with(kHeaderPrefixNative)) continue;
    std::string bare = lower.substr(6);
    for (const char* secret : kCustomerKeyHeaders) {
      if (bare == secret) {
        for (const auto& v : values) text = MaskSecret(std::move(text), v);
      }
    }
  }
  return text;
}

Result<std::string> DoAuth(const Config& conf, const SecurityHolder& keys, const std::string& method,
                           const std::string& bucket, const std::string& key, const QueryParams& params,
                           HeaderMap& headers, const std::string& host) {
  bool sign = keys.Complete();
  bool native = conf.Native();
  bool v4 = conf.signature == kSignatureV4;
  if (sign && !keys.securityToken.empty()) {
    headers[native ? "x-vlt-security-token" : "x-amz-security-token"] = {keys.securityToken};
  }
  if (!bucket.empty() && !conf.pathStyle && !conf.cname && !IsDnsSafeBucket(bucket)) {
    return FailClient("bucket name " + bucket + " cannot be used with virtual-host addressing");
  }
  Config::Urls urls = conf.formatUrls(bucket, key, params, true);
  auto parts = ParseUrl(urls.url);
  if (!parts) return Fail(parts.error());
  encodeHeaders(headers);
  prepareHostAndDate(headers, host.empty() ? parts->hostPort : host, v4);
  if (!sign) {
    doLog(LEVEL_WARN, "No ak/sk provided, skip to construct authorization");
    return std::move(urls.url);
  }
  thread_local std::string authorization;  // the thread's own, kept for its next request
  authorization.clear();
  if (v4) {
    constexpr std::string_view kUnsignedPayload = "UNSIGNED-PAYLOAD";
    auto sha = headers.find("x-amz-content-sha256");
    std::string_view payload = kUnsignedPayload;
    if (sha != headers.end() && !sha->second.empty()) {
      // UNSIGNED-PAYLOAD stays from the attempt before a retry.
      const std::string& given = sha->second.front();
      if (given != kUnsignedPayload && !isLowerHex64(given)) {
        return FailClient("x-amz-content-sha256 must be the lower-case hex SHA-256 of the body");
      }
      payload = given;
    }
    // The header then holds the payload alone: already so after the first attempt.
    if (sha == headers.end() || sha->second.size() != 1) {
      sha = setOnly(headers, "x-amz-content-sha256", std::string(payload));  // a copy: payload may be in the values
    }
    payload = sha->second.front();
    const TimePoint when = v4SigningTime(headers);
    std::string formatted = FormatLongDate(when);
    const std::string* longDate = &formatted;
    // Verifiers read the signing instant from x-amz-date alone.
    if (!headers.contains("x-amz-date") && !headers.contains("X-Amz-Date")) {
      longDate = &setOnly(headers, "x-amz-date", formatted)->second.front();
    }
    const std::string_view shortDate = std::string_view(*longDate).substr(0, 8);
    SignedHeaders sh = getSignedHeaders(headers);
    const std::string names = sh.joined();
    const std::string scope = v4Scope(shortDate, conf.region);
    // The thread's own buffers, kept for its next request.
    thread_local std::string canonical, toSign;
    canonical.clear();
    appendV4CanonicalRequest(canonical, method, urls.canonicalResource, parts->rawQuery, sh, names, payload);
    if (isDebugLogEnabled()) {
      doLog(LEVEL_DEBUG, "The v4 auth canonicalRequest:\n%s", MaskForLog(canonical, headers, parts->rawQuery));
    }
    toSign.clear();
    appendV4StringToSign(toSign, canonical, scope, *longDate);
    char signature[kV4SignatureSize];
    v4SignatureTo(signature, toSign, keys.sk, conf.region, shortDate);
    constexpr std::string_view kCredential = "AWS4-HMAC-SHA256 Credential=", kSigned = ",SignedHeaders=",
                               kSignature = ",Signature=";
    authorization.reserve(kCredential.size() + keys.ak.size() + 1 + scope.size() + kSigned.size() + names.size() +
                          kSignature.size() + sizeof signature);
    authorization.append(kCredential).append(keys.ak).append("/").append(scope);
    authorization.append(kSigned).append(names).append(kSignature).append(signature, sizeof signature);
  } else {
    std::string toSign = getV2StringToSign(method, urls.canonicalResource, headers, native);
    if (isDebugLogEnabled()) {
      auto q = urls.canonicalResource.find('?');
      std::string query = q == std::string::npos ? "" : urls.canonicalResource.substr(q + 1);
      doLog(LEVEL_DEBUG, "The v2 auth stringToSign:\n%s", MaskForLog(toSign, headers, query));
    }
    authorization = std::string(native ? "VLT " : "AWS ") + keys.ak + ":" + v2Signature(keys.sk, toSign);
  }
  setOnly(headers, "Authorization", authorization);
  return std::move(urls.url);
}

}  // namespace orvex::vltclient
