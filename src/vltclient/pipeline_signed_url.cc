// One attempt over a URL that was signed elsewhere.
#include "vltclient/client.h"
#include "vltclient/log.h"
#include "vltclient/log_headers.h"
#include "vltclient/reply_parse.h"
#include "vltclient/url_parts.h"

namespace orvex::vltclient {

namespace {

// Takes the first present of two spellings out of the map.
std::optional<std::string> takeHeader(HeaderMap& headers, const char* a, const char* b) {
  for (const char* name : {a, b}) {
    auto it = headers.find(name);
    if (it == headers.end()) continue;
    // A header present without values gives an empty string; nullopt means that neither spelling
    // was there.
    std::optional<std::string> v = it->second.empty() ? std::string() : it->second.front();
    headers.erase(it);
    return v;
  }
  return std::nullopt;
}

}  // namespace

Result<void> VltClient::doHTTPWithSignedURL(const std::string& action, const std::string& method,
                                            const std::string& signedUrl, HeaderMap headers, BodyReader* body,
                                            BaseModel* output, bool isXml) {
  if (!httpClient_) return FailClient("the storage client is closed");
  // Parsed only as a check. The URL is sent exactly as given, since rewriting any of it could
  // spoil its signature.
  if (auto ok = ParseUrl(signedUrl); !ok) return Fail(ok.error());
  doLog(LEVEL_INFO, "Do %s with signedUrl %s...", action, MaskUrlForLog(signedUrl));
  HttpRequest req;
  req.method = method;
  req.url = signedUrl;
  req.body = body;
  if (body) {
    if (auto l = body->Length()) req.contentLength = *l;
  }
  // Host and Content-Length are taken out before the rest is copied. A given Content-Length
  // replaces the length the body reported.
  if (auto host = takeHeader(headers, "Host", "host")) req.headers["Host"] = {*host};
  if (auto len = takeHeader(headers, "Content-Length", "content-length")) {
    // Up to 18 digits fit in an int64_t; anything else becomes -1, an unknown length.
    bool number = !len->empty() && len->size() < 19 && len->find_first_not_of("0123456789") == std::string::npos;
    req.contentLength = number ? std::stoll(*len) : -1;
  }
  for (auto& [name, values] : headers) req.headers[name] = values;
  // Set after the copy, so it replaces a User-Agent given by the caller under this spelling.
  req.headers["User-Agent"] = {conf_.userAgent.empty() ? kDefaultUserAgent : conf_.userAgent};
  int64_t start = GetCurrentTimestamp();
  auto reply = httpClient_->Send(req);
  if (isInfoLogEnabled()) doLog(LEVEL_INFO, "Do http request cost %d ms", GetCurrentTimestamp() - start);
  if (!reply) return Fail(reply.error());
  if (isDebugLogEnabled()) doLog(LEVEL_DEBUG, "Response headers: %s", logResponseHeader(reply->headers));
  // Stays a success when the status is below 300 and no output was asked for; the reply's body is
  // then left unread.
  Result<void> result;
  // Redirects are not followed here: a 302 is returned as a service error, where doHTTP would go
  // on to its location.
  if (reply->statusCode >= 300) {
    doLog(LEVEL_ERROR, "Failed to send request with reason:%v", reply->status);
    result = Fail(ServiceError(ParseResponseToVltError(*reply, conf_.Native())));
  } else if (output != nullptr) {
    result = ParseResponseToBaseModel(*reply, *output, isXml, conf_.Native());
    if (!result) doLog(LEVEL_WARN, "Parse response to BaseModel with error: %v", result.error());
  }
  if (isDebugLogEnabled()) {
    doLog(LEVEL_DEBUG, "End method %s, vltclient cost %d ms", action, GetCurrentTimestamp() - start);
  }
  return result;
}

}  // namespace orvex::vltclient
