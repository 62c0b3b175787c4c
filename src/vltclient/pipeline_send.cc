// The send loop: signs each attempt, sends it, classifies the reply, follows
// redirects and retries with back-off.
#include <optional>
#include <random>

#include "common/text.h"
#include "vltclient/client.h"
#include "vltclient/log.h"
#include "vltclient/log_headers.h"
#include "vltclient/reply_parse.h"
#include "vltclient/signer.h"
#include "vltclient/text_util.h"
#include "vltclient/url_parts.h"

namespace orvex::vltclient {

namespace {

// A text body read in place.
class TextBodyReader : public BodyReader {
 public:
  // Keeps a reference to the text, so the string must outlive the reader; in doHTTP it belongs to
  // the body argument, which lasts for the whole call.
  explicit TextBodyReader(const std::string& text) : text_(text) {}
  Result<size_t> Read(char* buf, size_t n) override {
    // At the end of the text k is 0, which readers take as the end of the body.
    size_t k = std::min(n, text_.size() - pos_);
    std::copy_n(text_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }
  // Counts what is left, not the whole text, so doHTTP has to rewind before it asks for the length
  // of another attempt.
  Result<int64_t> Length() const override { return static_cast<int64_t>(text_.size() - pos_); }
  bool Rewindable() const override { return true; }
  Result<void> Rewind() override {
    pos_ = 0;
    return {};
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

// The names in the map are lower-cased for the comparison, so lowerName must be given in lower
// case. A name without values is passed over, and no match gives an empty string.
std::string headerValue(const HeaderMap& headers, std::string_view lowerName) {
  for (const auto& [name, values] : headers) {
    if (common::ToLower(name) == lowerName && !values.empty()) return values.front();
  }
  return "";
}

// What a followed, unsigned redirect must not carry to another host.
void dropCredentialHeaders(HeaderMap& headers) {
  for (auto it = headers.begin(); it != headers.end();) {
    std::string n = common::ToLower(it->first);
    // Cutting the six characters of the prefix lets one test serve both header families:
    // x-amz-security-token becomes security-token. A name with neither prefix leaves bare empty
    // and can match only as authorization.
    std::string bare = n.starts_with(kHeaderPrefix) || n.starts_with(kHeaderPrefixNative) ? n.substr(6) : "";
    bool drop = bare == "security-token" || bare.starts_with("server-side-encryption-customer-") ||
                bare.starts_with("copy-source-server-side-encryption-customer-") || n == "authorization";
    it = drop ? headers.erase(it) : std::next(it);
  }
}

}  // namespace

// Waits a random part of attempt + 2 seconds, so clients that failed together do not come back
// together. Attempt 0 waits less than 2 s; attempt 1 with r = 0.5 waits (1 + 2) * 0.5 * 1000 =
// 1500 ms. The generator is per thread and needs no lock.
void VltClient::pause(int attempt) {
  thread_local std::mt19937 rng{std::random_device{}()};
  double r = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  sleep_(std::chrono::milliseconds(static_cast<int64_t>((attempt + 2) * r * 1000)));
}

Result<HttpReply> VltClient::doHTTP(const std::string& methodIn, const std::string& bucketIn, const std::string& key,
                                    const QueryParams& params, HeaderMap headers, const RequestBody& body,
                                    bool repeatable, ProgressListener* listener,
                                    std::function<void()> whileAwaitingReply, bool readsWhole) {
  if (!httpClient_) return FailClient("the storage client is closed");
  const std::string bucket(common::TrimSpace(bucketIn));
  const std::string method = common::ToUpper(methodIn);
  const bool native = conf_.Native();
  // Not const: a followed redirect raises it by one, so that redirects do not use up retries.
  int maxRetry = conf_.maxRetryCount;
  const int maxRedirect = conf_.maxRedirectCount;
  // However the loop ends, the nodes signing added go back to the thread's spares.
  struct KeepNodes {
    HeaderMap& headers;
    ~KeepNodes() { KeepSigningHeaderNodes(headers); }
  } keepNodes{headers};

  std::shared_ptr<BodyReader> stream;
  if (const auto* text = std::get_if<std::string>(&body)) {
    // Serves the first attempt only, which takes the header out of the map; later attempts get the
    // same number from the rewound reader's Length().
    headers["Content-Length"] = {std::to_string(text->size())};
    doLog(LEVEL_DEBUG, "Do http request with string");
    stream = std::make_shared<TextBodyReader>(*text);
  } else if (const auto* reader = std::get_if<std::shared_ptr<BodyReader>>(&body)) {
    stream = *reader;
  }
  ReaderTracker tracker;
  std::string redirectUrl;
  bool redirectFlag = false;
  int redirects = 0;
  std::optional<Error> kept;
  std::string reason;

  for (int attempt = 0; attempt <= maxRetry; ++attempt) {
    std::string url;
    // A first attempt, a retry and most redirects are signed here. Only a 302 answer to a GET goes
    // to its location as it stands, without a new signature.
    if (redirectUrl.empty() || !redirectFlag) {
      std::string host;
      if (!redirectUrl.empty()) {
        auto loc = ParseUrl(redirectUrl);
        if (!loc) return Fail(loc.error());
        host = loc->hostPort;
      }
      // The host of a redirect goes into the signing, because the signature and the Host header
      // must fit the server that will receive the request.
      auto signedUrl = DoAuth(conf_, getSecurity(), method, bucket, key, params, headers, host);
      if (!signedUrl) return Fail(signedUrl.error());
      url = std::move(*signedUrl);
      if (!redirectUrl.empty()) {
        auto q = url.find('?');
        url = redirectUrl.find('?') == std::string::npos && q != std::string::npos ? redirectUrl + url.substr(q)
                                                                                   : redirectUrl;
      }
    } else {
      url = redirectUrl;
    }
    if (isDebugLogEnabled()) doLog(LEVEL_DEBUG, "Do request with url [%s] and method [%s]", MaskUrlForLog(url), method);

    int64_t length = -1;
    if (stream) {
      if (auto l = stream->Length()) length = *l;
    }
    // A new one for each attempt, so the consumed count starts again at zero together with the
    // rewound body.
    TeeReader tee(stream.get(), length, &tracker, listener);
    HttpRequest req;
    req.method = method;
    req.url = std::move(url);
    req.contentLength = length;
    // Once: the first attempt that is sent takes it.
    req.whileAwaitingReply = std::move(whileAwaitingReply);
    whileAwaitingReply = nullptr;
    // A PUT of length zero goes out without a reader; its content length of 0 still says that the
    // object is empty.
    if (stream && !(method == "PUT" && length == 0)) req.body = &tee;
    if (auto it = headers.find("Content-Length"); it != headers.end()) {
      const std::string v = it->second.empty() ? "" : it->second.front();
      // At most 18 digits pass, which always fit in an int64_t, so stoll cannot throw. Empty,
      // signed or longer values become -1, an unknown length.
      bool number = !v.empty() && v.size() < 19 && v.find_first_not_of("0123456789") == std::string::npos;
      req.contentLength = number ? std::stoll(v) : -1;
      headers.erase(it);
    }
    // The request borrows the headers for its send, with its own Host and
    // User-Agent; they come back after it for the next attempt to sign.
    auto host = headers.extract("Host");
    auto callersAgent = headers.extract("User-Agent");
    req.headers = std::move(headers);
    if (host && !host.mapped().empty()) {
      // A request carries a single Host, so further values are cut off.
      host.mapped().resize(1);
      req.headers.insert(std::move(host));
    }
    req.headers.insert(SpareHeaderNode("User-Agent", conf_.userAgent.empty() ? kDefaultUserAgent : conf_.userAgent));
    // Undoes the borrowing: the Host and the agent set for this send become spare nodes, and the
    // caller's own User-Agent returns to the map, where the next signing finds it.
    auto giveBackHeaders = [&] {
      headers = std::move(req.headers);
      KeepSpareHeaderNode(headers.extract("Host"));
      KeepSpareHeaderNode(headers.extract("User-Agent"));
      if (callersAgent) headers.insert(std::move(callersAgent));
    };
    if (isDebugLogEnabled()) doLog(LEVEL_DEBUG, "Request headers: %s", logRequestHeader(req.headers));
    publishProgress(listener, 0, req.contentLength, TransferStartedEvent);

    int64_t start = GetCurrentTimestamp();
    auto reply = httpClient_->Send(req);
    // Comes straight after the send, before any branch that uses headers: the redirect code drops
    // credentials from this map, and the next attempt signs it.
    giveBackHeaders();
    doLog(LEVEL_INFO, "Do http request cost %d ms", GetCurrentTimestamp() - start);
    std::optional<HttpReply> last;
    if (!reply) {
      // A request that could not even be formed is not retried, nor a reply
      // refused for its size: it would only come again.
      if (!repeatable || reply.error().Kind() == ErrorKind::Client ||
          reply.error().Fault() == TransportFault::TooLarge) {
        return Fail(reply.error());
      }
      kept = reply.error();
      reason = reply.error().Message();
    } else {
      int code = reply->statusCode;
      if (isDebugLogEnabled()) {
        doLog(LEVEL_DEBUG, "resp.StatusCode [%d] resp.Status [%s] Response headers: [%s]", code, reply->status,
              logResponseHeader(reply->headers));
      }
      if (code < 300) {
        // Reading the body here, before the caller sees the reply, is what makes a cut body
        // repeatable. A streamed download has readsWhole false and is handed over unread.
        auto whole = readsWhole ? ReadReplyWhole(*reply) : Result<void>();
        if (whole) {
          publishProgress(listener, tracker.completedBytes, req.contentLength, TransferCompletedEvent);
          return std::move(*reply);
        }
        // A body cut on the way is retried as a reply that never came.
        if (!repeatable || !IsCutReplyBody(whole.error())) {
          publishProgress(listener, tracker.completedBytes, req.contentLength, TransferFailedEvent);
          return Fail(whole.error());
        }
        kept = whole.error();
        reason = whole.error().Message();
      } else {
        // A 4xx or 304 would come back the same, so it ends the call at once, whatever the retry
        // count. Other 3xx replies go on to the redirect code, and 5xx replies to another attempt.
        if (!repeatable || (code >= 400 && code < 500) || code == 304) {
          publishProgress(listener, tracker.completedBytes, req.contentLength, TransferFailedEvent);
          return Fail(ServiceError(ParseResponseToVltError(*reply, native)));
        }
        // A transport error kept from an earlier attempt must not stand for this reply.
        kept.reset();
        reason = reply->status;
        if (code < 500) {
          std::string location = headerValue(reply->headers, "location");
          // Without a location, or with the redirects used up, the redirect reply itself becomes
          // the error.
          if (location.empty() || redirects >= maxRedirect) {
            return Fail(ServiceError(ParseResponseToVltError(*reply, native)));
          }
          auto resolved = ResolveLocation(req.url, location);
          if (!resolved) return Fail(resolved.error());
          redirectFlag = code == 302 && method == "GET";
          if (!redirectFlag && req.url.starts_with("https://") && resolved->starts_with("http://")) {
            // Signed again for plain http, the request would show its headers
            // to the network: not followed, the reply itself is the error.
            doLog(LEVEL_WARN, "Refusing a signed redirect from https to http: %s", MaskUrlForLog(*resolved));
            return Fail(ServiceError(ParseResponseToVltError(*reply, native)));
          }
          doLog(LEVEL_WARN, "Redirect request to %s", MaskUrlForLog(*resolved));
          redirectUrl = *resolved;
          if (redirectFlag) dropCredentialHeaders(headers);
          ++redirects;
          // Makes up for the attempt the redirect takes: with 3 retries allowed, one redirect at
          // attempt 0 raises the limit to 4 and leaves three retries. It also means a redirect is
          // never the last attempt.
          ++maxRetry;
        }
        last = std::move(*reply);
      }
    }
    if (attempt == maxRetry) {
      doLog(LEVEL_ERROR, "Failed to send request with reason:%v", reason);
      // Only the last reply's body is parsed for its error document; those of earlier attempts are
      // closed unread below.
      if (last) kept = ServiceError(ParseResponseToVltError(*last, native));
      publishProgress(listener, tracker.completedBytes, req.contentLength, TransferFailedEvent);
      break;
    }
    if (last && last->body) last->body->Close();
    // Only dates already in the map are renewed. After several pauses an old one could fall
    // outside the time the service accepts for a signature.
    if (headers.contains("Date")) headers["Date"] = {FormatUtcToRfc1123(Now())};
    if (headers.contains("x-amz-date")) headers["x-amz-date"] = {FormatUtcToRfc1123(Now())};
    // The old signature covers the old date and host, so it must not travel with the next attempt.
    headers.erase("Authorization");
    doLog(LEVEL_WARN, "Failed to send request with reason:%v, will try again", reason);
    if (stream && stream->Rewindable()) {
      if (auto r = stream->Rewind(); !r) return Fail(r.error());
    }
    pause(attempt);
  }
  // A break out of the loop has always filled kept; the bare reason is used only when no attempt
  // ran, as with a negative retry count.
  return Fail(kept ? *kept : Error::Transport(reason));
}

}  // namespace orvex::vltclient
