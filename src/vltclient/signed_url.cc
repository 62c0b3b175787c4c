#include "vltclient/signed_url.h"

#include <fmt/format.h>

#include "util/base64.h"
#include "vltclient/client.h"
#include "vltclient/digest.h"
#include "vltclient/listing_decode.h"
#include "vltclient/log.h"
#include "vltclient/reply_headers.h"
#include "vltclient/signer.h"
#include "vltclient/url_parts.h"

namespace orvex::vltclient {

Result<CreateSignedUrlOutput> VltClient::CreateSignedUrl(CreateSignedUrlInput* input, const Options& options) {
  if (input == nullptr) return FailClient("CreateSignedUrlInput is nil");
  QueryParams params = input->QueryParams;
  if (!input->SubResource.empty()) params[input->SubResource] = "";
  HeaderMap headers;
  for (const auto& [k, v] : input->Headers) headers[k] = {v};
  for (const auto& o : options) {
    if (const auto* set = std::get_if<extensionHeaders>(&o)) {
      if (auto r = (*set)(headers, conf_.Native()); !r) doLog(LEVEL_INFO, "set header with error: %v", r.error());
    } else {
      doLog(LEVEL_INFO, "Unsupported extensionOptions");
    }
  }
  if (input->Expires <= 0) input->Expires = 300;
  auto url = doAuthTemporary(input->Method, input->Bucket, input->Key, input->Policy, std::move(params), headers,
                             input->Expires);
  if (!url) return Fail(url.error());
  return CreateSignedUrlOutput{*url, std::move(headers)};
}

Result<std::string> VltClient::doAuthTemporary(const std::string& method, const std::string& bucket,
                                               const std::string& keyIn, const std::string& policy,
                                               QueryParams params, HeaderMap& headers, int64_t expires) {
  SecurityHolder keys = getSecurity();
  bool native = conf_.Native();
  bool v4 = conf_.signature == kSignatureV4;
  if (keys.Complete() && !keys.securityToken.empty()) {
    params[native ? "x-vlt-security-token" : "x-amz-security-token"] = keys.securityToken;
  }
  const std::string key = policy.empty() ? keyIn : "";
  if (!bucket.empty() && !conf_.pathStyle && !conf_.cname && !IsDnsSafeBucket(bucket)) {
    return FailClient("bucket name " + bucket + " cannot be used with virtual-host addressing");
  }
  auto urls = conf_.formatUrls(bucket, key, params, true);
  auto parts = ParseUrl(urls.url);
  if (!parts) return Fail(parts.error());
  encodeHeaders(headers);
  prepareHostAndDate(headers, parts->hostPort, v4);
  if (!keys.Complete()) {
    doLog(LEVEL_WARN, "No ak/sk provided, skip to construct authorization");
    return urls.url;
  }
  auto date = ParseRfc1123(headers["Date"].empty() ? "" : headers["Date"].front());
  if (!date) {
    doLog(LEVEL_WARN, "Failed to parse date with reason: %v", "the Date header is not RFC 1123 text");
    return FailClient("parsing time \"" + (headers["Date"].empty() ? "" : headers["Date"].front()) +
                      "\" as RFC 1123 failed");
  }
  if (v4) {
    headers.erase("Date");
    std::string& host = headers["Host"].front();
    auto colon = host.rfind(':');
    if (colon != std::string::npos && (host.substr(colon) == ":80" || host.substr(colon) == ":443")) host.erase(colon);
    std::string shortDate = FormatShortDate(*date), longDate = FormatLongDate(*date);
    SignedHeaders sh = getSignedHeaders(headers);
    auto [credential, scope] = getCredential(keys.ak, conf_.region, shortDate);
    const std::string names = sh.joined();
    params["X-Amz-Algorithm"] = "AWS4-HMAC-SHA256";
    params["X-Amz-Credential"] = credential;
    params["X-Amz-Date"] = longDate;
    params["X-Amz-Expires"] = std::to_string(expires);
    params["X-Amz-SignedHeaders"] = names;
    urls = conf_.formatUrls(bucket, key, params, true);
    auto again = ParseUrl(urls.url);
    if (!again) return Fail(again.error());
    std::string canonical =
        getV4CanonicalRequest(method, urls.canonicalResource, again->rawQuery, sh, "UNSIGNED-PAYLOAD");
    if (isDebugLogEnabled()) {
      doLog(LEVEL_DEBUG, "The v4 auth canonicalRequest:\n%s", MaskForLog(canonical, headers, again->rawQuery));
    }
    std::string signature = getSignature(getV4StringToSign(canonical, scope, longDate), keys.sk, conf_.region, shortDate);
    return urls.url + "&X-Amz-Signature=" + signature;
  }
  int64_t expiry = std::chrono::duration_cast<std::chrono::seconds>(date->time_since_epoch()).count() + expires;
  std::string resource = urls.canonicalResource;
  std::string encodedPolicy;
  if (policy.empty()) {
    headers["Date"] = {std::to_string(expiry)};
  } else {
    encodedPolicy = util::Base64Encode(policy);
    headers["Date"] = {encodedPolicy};
    if (resource.starts_with("/" + bucket + "/")) {
      resource = resource.substr(bucket.size() + 2);
    } else if (resource.starts_with("/" + bucket)) {
      resource = resource.substr(bucket.size() + 1);
    }
  }
  std::string toSign = getV2StringToSign(method, resource, headers, native);
  if (isDebugLogEnabled()) {
    auto q = resource.find('?');
    doLog(LEVEL_DEBUG, "The v2 auth stringToSign:\n%s",
          MaskForLog(toSign, headers, q == std::string::npos ? "" : resource.substr(q + 1)));
  }
  std::string signature = UrlEncode(v2Signature(keys.sk, toSign), false);
  std::string url = urls.url + (urls.url.find('?') == std::string::npos ? "?" : "&");
  headers.erase("Date");
  if (!native) url += "AWS";
  if (policy.empty()) {
    url += fmt::format("AccessKeyId={}&Expires={}&Signature={}", UrlEncode(keys.ak, false), expiry, signature);
  } else {
    url += fmt::format("AccessKeyId={}&Policy={}&Signature={}", UrlEncode(keys.ak, false),
                       UrlEncode(encodedPolicy, false), signature);
  }
  return url;
}

Result<ListObjectsOutput> VltClient::ListObjectsWithSignedUrl(const std::string& signedUrl, const HeaderMap& headers) {
  ListObjectsOutput out;
  if (auto ok = doHTTPWithSignedURL("ListObjects", "GET", signedUrl, headers, nullptr, &out, true); !ok) {
    return Fail(ok.error());
  }
  if (hasHeader(out.ResponseHeaders, "bucket-region")) out.Location = firstHeader(out.ResponseHeaders, "bucket-region");
  if (out.EncodingType == "url") {
    if (auto ok = decodeListObjectsOutput(out); !ok) {
      doLog(LEVEL_ERROR, "Failed to get ListObjectsOutput with error: %v.", ok.error());
      return Fail(ok.error());
    }
  }
  return out;
}

Result<GetObjectOutput> VltClient::GetObjectWithSignedUrl(const std::string& signedUrl, const HeaderMap& headers) {
  GetObjectOutput out;
  if (auto ok = doHTTPWithSignedURL("GetObject", "GET", signedUrl, headers, nullptr, &out, true); !ok) {
    return Fail(ok.error());
  }
  ParseGetObjectOutput(out);
  return out;
}

}  // namespace orvex::vltclient
