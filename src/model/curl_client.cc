// The libcurl implementation of HttpClient: one easy handle per client, so the
// attempts of one call share connections and the in-memory cookie jar.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/run_mode.h"
#include "common/text.h"
#include "util/curl_api.h"
#include "util/curl_reply_head.h"
#include "model/body_check.h"
#include "model/body_reserve.h"
#include "model/http_client.h"
#include "util/inflate_limit.h"
#include "util/out_of_memory.h"
#include "model/proxy_env.h"

namespace orvex::model {

namespace {

// Why the callbacks stopped an exchange.
enum class Refusal { None, Inflated, OutOfMemory };

// What the callbacks collect during one exchange.
struct Exchange {
  HttpResponse resp;
  util::ReplyHeadReader head;  // head.Done(): the final (non-1xx) header block is complete
  bool checkJson = false;      // HttpRequest::checkJsonBody
  bool decodes = false;        // libcurl inflates a compressed body
  const util::CurlApi* api = nullptr;
  CURL* easy = nullptr;
  bool inflating = false;      // decodes, and the body came compressed
  Refusal refused = Refusal::None;
  std::string body;
  // After `body`: stopped before the body it reads is freed.
  ArrivingBodyCheck check;

  bool Compressed() const {
    if (!decodes) return false;
    const std::string coding = resp.headers.Get("Content-Encoding");
    return !coding.empty() && !common::EqualFold(coding, "identity");
  }
  std::uint64_t WireBytes() const {
    curl_off_t wire = 0;
    api->easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &wire);
    return wire > 0 ? static_cast<std::uint64_t>(wire) : 0;
  }
};

size_t takeHeader(Exchange* ex, std::string_view text) {
  const util::ReplyHeadLine line = ex->head.Read(text);
  switch (line.kind) {
    case util::ReplyHeadLine::Kind::Status: {
      // A new header block: a 1xx answer came before.
      ex->resp.headers.clear();
      ex->resp.proto = std::string(line.proto);
      ex->resp.statusCode = line.code;
      std::string_view reason = line.reason.empty() ? StatusText(line.code) : line.reason;
      ex->resp.status.assign(line.codeText);
      if (!reason.empty()) ex->resp.status.append(" ").append(reason);
      ex->check.Abandon();
      ex->body.clear();
      break;
    }
    case util::ReplyHeadLine::Kind::Field:
      ex->resp.headers.Add(line.name, std::string(line.value));
      break;
    case util::ReplyHeadLine::Kind::End:
    case util::ReplyHeadLine::Kind::Other:
      break;
  }
  return text.size();
}

// The callbacks run inside libcurl, which no exception may cross: running
// out of memory stops the exchange (0 bytes taken) and is reported after it.
size_t onHeader(char* buf, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  if (auto took = util::UnlessOutOfMemory([&] { return takeHeader(ex, std::string_view(buf, size * n)); })) {
    return *took;
  }
  ex->refused = Refusal::OutOfMemory;
  return 0;
}

size_t takeBody(Exchange* ex, std::string_view piece) {
  const size_t got = piece.size();
  // The room the reply announces is made once, as the body starts: a large
  // body then arrives without being copied as it grows.
  if (ex->body.empty()) {
    ex->inflating = ex->Compressed();
    try {
      ReserveBody(ex->body, ex->resp.headers.Get("Content-Length"));
    } catch (const std::bad_alloc&) {
      // The room is only a head start: without it the body grows as it arrives.
    }
    // A large body is checked as JSON on another thread as it arrives;
    // without a thread to spare it is checked when it is printed.
    if (ex->checkJson && ex->body.capacity() >= kCheckArrivingBytes) {
      try {
        ex->check.Start(ex->body.data());
      } catch (const std::system_error&) {
      }
    }
  }
  // A compressed body inflates only as far as its bytes on the wire allow.
  if (ex->inflating && ex->body.size() + got > util::InflateAllowance(ex->WireBytes())) {
    ex->check.Abandon();
    ex->refused = Refusal::Inflated;
    return 0;
  }
  // Growing past the room moves the body away from the check.
  if (ex->body.size() + got > ex->body.capacity()) ex->check.Abandon();
  ex->body.append(piece);
  ex->check.Arrived(ex->body.size());
  return got;
}

size_t onBody(char* buf, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  if (auto took = util::UnlessOutOfMemory([&] { return takeBody(ex, std::string_view(buf, size * n)); })) {
    return *took;
  }
  ex->check.Abandon();
  ex->refused = Refusal::OutOfMemory;
  return 0;
}

bool isIpv6(std::string_view ip) { return ip.find(':') != std::string_view::npos; }

// Redirects are followed here rather than by libcurl, which would pass every
// header of the request on to whatever host the answer names.
constexpr int kMaxRedirects = 10;

// Headers that carry the credentials GetCred attaches (the signature travels
// in Authorization): like the request's own secretHeaders, not sent on to
// another scheme, host or port.
constexpr std::string_view kCredentialHeaders[] = {"Authorization", "X-Auth-Token", "X-Security-Token", "Cookie"};

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string defaultPort(const Url& u) {
  if (!u.Port().empty()) return u.Port();
  return u.scheme == "https" ? "443" : "80";
}

bool sameOrigin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && common::EqualFold(a.Hostname(), b.Hostname()) && defaultPort(a) == defaultPort(b);
}

// The request that follows `status` to `target`: 301, 302 and 303 turn into
// a GET without body (a HEAD stays HEAD), 307 and 308 repeat the method and
// body; credentials and the call's secret headers stay behind when the
// origin changes.
HttpRequest redirected(const HttpRequest& from, int status, Url target) {
  HttpRequest next;
  next.method = from.method;
  next.body = from.body;
  next.headers = from.headers;
  next.secretHeaders = from.secretHeaders;
  next.checkJsonBody = from.checkJsonBody;
  if ((status == 301 || status == 302 || status == 303) && from.method != "GET" && from.method != "HEAD") {
    next.method = "GET";
    next.body.clear();
  }
  if (!sameOrigin(from.url, target)) {
    for (std::string_view h : kCredentialHeaders) next.headers.Del(h);
    for (const std::string& h : from.secretHeaders) next.headers.Del(h);
  }
  next.url = std::move(target);
  return next;
}

class CurlClient final : public HttpClient {
 public:
  explicit CurlClient(const ClientSettings& s) : settings_(s), proxy_(ProxyConfig::FromEnvironment()) {}
  ~CurlClient() override {
    if (easy_ != nullptr) api_->easy_cleanup(easy_);
    if (cookies_ != nullptr) api_->share_cleanup(cookies_);
  }

  const ClientSettings& Settings() const override { return settings_; }

  std::expected<HttpResponse, TransportError> Do(const HttpRequest& req) override {
    std::string location;
    auto resp = doOnce(req, location);
    std::optional<HttpRequest> hop;
    for (int hops = 0; resp && isRedirect(resp->statusCode) && !location.empty(); ++hops) {
      const HttpRequest& current = hop ? *hop : req;
      if (hops == kMaxRedirects) {
        return fail(TransportError{TransportErrorKind::Other, MethodWord(current.method), current.LogUrl(), ""},
                    "stopped after 10 redirects");
      }
      auto target = ParseUrl(location);
      if (!target || (target->scheme != "http" && target->scheme != "https")) return resp;
      hop = redirected(current, resp->statusCode, std::move(*target));
      resp = doOnce(*hop, location);
    }
    if (resp && hop) resp->requestUrl = req.LogUrl();
    return resp;
  }

 private:
  // One exchange without following redirects; `location` gets the absolute
  // URL a redirect answer points to ("" for any other answer).
  std::expected<HttpResponse, TransportError> doOnce(const HttpRequest& req, std::string& location) {
    location.clear();
    TransportError err{TransportErrorKind::Other, MethodWord(req.method), req.LogUrl(), ""};
    std::string why;
    if (api_ == nullptr) api_ = util::LoadCurl(&why);
    if (api_ == nullptr) return fail(err, TransportErrorKind::Setup, why);
    if (easy_ == nullptr) easy_ = api_->easy_init();
    if (easy_ == nullptr) return fail(err, TransportErrorKind::Setup, "libcurl could not make a handle");
    // A reset drops the handle's list of cookie files without freeing it;
    // cleared first, the list is freed while the jar stays in its share.
    if (cookies_ != nullptr) api_->easy_setopt(easy_, CURLOPT_COOKIEFILE, static_cast<char*>(nullptr));
    api_->easy_reset(easy_);

    if (!ValidMethod(req.method)) {
      return fail(err, TransportErrorKind::Setup,
                  "net/http: invalid method \"" + common::EscapeControls(req.method) + "\"");
    }
    for (const auto& h : req.headers.Entries()) {
      if (!ValidHeaderName(h.name)) return fail(err, "net/http: invalid header field name \"" + h.name + "\"");
      if (!ValidHeaderValue(h.value)) {
        return fail(err, "net/http: invalid header field value for \"" + h.name + "\"");
      }
    }

    Exchange ex;
    ex.checkJson = req.checkJsonBody;
    ex.api = api_;
    ex.easy = easy_;
    char errbuf[CURL_ERROR_SIZE] = {0};
    std::optional<std::string> proxy;
    if (!settings_.bare) proxy = proxy_.ProxyFor(req.url);
    std::string url = req.url.String();
    curl_slist* headers = buildHeaders(req);
    bool ok = configure(req, url, proxy, headers, ex, errbuf);
    CURLcode code = ok ? api_->easy_perform(easy_) : CURLE_FAILED_INIT;
    api_->slist_free_all(headers);
    if (!ok) return fail(err, TransportErrorKind::Setup, "libcurl refused the request settings");
    if (ex.refused == Refusal::Inflated) {
      return fail(err, TransportErrorKind::AnswerTooLarge,
                  "the decompressed body exceeds " + std::to_string(util::InflateAllowance(ex.WireBytes())) + " bytes");
    }
    if (ex.refused == Refusal::OutOfMemory || code == CURLE_OUT_OF_MEMORY) {
      return fail(err, TransportErrorKind::OutOfMemory, "out of memory while reading the body");
    }
    if (code != CURLE_OK) return classify(code, errbuf, ex, req, proxy, err);
    char* target = nullptr;
    if (api_->easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr) location = target;
    return finish(ex, req);
  }

  static std::unexpected<TransportError> fail(TransportError err, std::string cause) {
    err.cause = std::move(cause);
    return std::unexpected(std::move(err));
  }
  static std::unexpected<TransportError> fail(TransportError err, TransportErrorKind kind, std::string cause) {
    err.kind = kind;
    return fail(std::move(err), std::move(cause));
  }

  curl_slist* buildHeaders(const HttpRequest& req) {
    curl_slist* list = nullptr;
    auto add = [&](const std::string& line) { list = api_->slist_append(list, line.c_str()); };
    for (const auto& h : req.headers.Entries()) {
      // Written from the request itself, never from the header map.
      if (h.name == "Host" || h.name == "Content-Length" || h.name == "Transfer-Encoding" || h.name == "Trailer") {
        continue;
      }
      add(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    // libcurl's own defaults would add headers the request does not hold.
    for (const char* name : {"Accept", "Expect", "Content-Type"}) {
      if (!req.headers.Has(name)) add(std::string(name) + ":");
    }
    return list;
  }

  bool configure(const HttpRequest& req, const std::string& url, const std::optional<std::string>& proxy,
                 curl_slist* headers, Exchange& ex, char* errbuf) {
    bool ok = true;
    auto setL = [&](CURLoption o, long v) { ok = api_->easy_setopt(easy_, o, v) == CURLE_OK && ok; };
    auto setS = [&](CURLoption o, const char* v) { ok = api_->easy_setopt(easy_, o, v) == CURLE_OK && ok; };
    auto setP = [&](CURLoption o, void* v) { ok = api_->easy_setopt(easy_, o, v) == CURLE_OK && ok; };
    // Tuning that an older libcurl may not know; the request works without it.
    auto tryL = [&](CURLoption o, long v) { api_->easy_setopt(easy_, o, v); };

    setP(CURLOPT_ERRORBUFFER, errbuf);
    setS(CURLOPT_URL, url.c_str());
    setL(CURLOPT_NOSIGNAL, 1L);
    setL(CURLOPT_PATH_AS_IS, 1L);  // send the path that was signed
    setS(CURLOPT_PROTOCOLS_STR, "http,https");
    setL(CURLOPT_FOLLOWLOCATION, 0L);  // followed by Do, see redirected()
    setL(CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.readTimeout.count()));
    setL(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
    ok = util::SuppressConnectHeaders(*api_, easy_) && ok;
    setP(CURLOPT_HEADERFUNCTION, reinterpret_cast<void*>(&onHeader));
    setP(CURLOPT_HEADERDATA, &ex);
    setP(CURLOPT_WRITEFUNCTION, reinterpret_cast<void*>(&onBody));
    setP(CURLOPT_WRITEDATA, &ex);
    setP(CURLOPT_HTTPHEADER, headers);

    // TLS 1.2 to 1.3, certificates from the system store or SSL_CERT_FILE / SSL_CERT_DIR.
    long tls = static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3);
    setL(CURLOPT_SSLVERSION, tls);
    setL(CURLOPT_PROXY_SSLVERSION, tls);
    long verify = settings_.skipVerify ? 0L : 1L;
    setL(CURLOPT_SSL_VERIFYPEER, verify);
    setL(CURLOPT_SSL_VERIFYHOST, settings_.skipVerify ? 0L : 2L);
    setL(CURLOPT_PROXY_SSL_VERIFYPEER, verify);
    setL(CURLOPT_PROXY_SSL_VERIFYHOST, settings_.skipVerify ? 0L : 2L);
    ok = util::TrustCertificatesFromEnvironment(*api_, easy_) && ok;

    // The environment's proxy as chosen by ProxyConfig; "" turns off
    // libcurl's own reading of the proxy variables.
    setS(CURLOPT_PROXY, proxy ? proxy->c_str() : "");

    if (!settings_.bare) {
      setL(CURLOPT_TCP_KEEPALIVE, 1L);
      setL(CURLOPT_TCP_KEEPIDLE, 30L);
      setL(CURLOPT_TCP_KEEPINTVL, 30L);
      setL(CURLOPT_MAXCONNECTS, 100L);
      tryL(CURLOPT_MAXAGE_CONN, 90L);
      tryL(CURLOPT_HAPPY_EYEBALLS_TIMEOUT_MS, 300L);
      tryL(CURLOPT_EXPECT_100_TIMEOUT_MS, 1000L);
      tryL(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2TLS);
      // The in-memory jar, empty for every new client, kept in a share so
      // that it outlives the handle's resets; "" turns the cookies on.
      ok = shareCookies() && ok;
      setP(CURLOPT_SHARE, cookies_);
      setS(CURLOPT_COOKIEFILE, "");
    } else {
      tryL(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    }
    bool ownEncoding = req.headers.Has("Accept-Encoding") || req.headers.Has("Range");
    ex.decodes = !ownEncoding && req.method != "HEAD";
    if (ex.decodes) setS(CURLOPT_ACCEPT_ENCODING, "gzip");

    const std::string& m = req.method;
    bool sendsBody = !req.body.empty() || m == "POST" || m == "PUT" || m == "PATCH";
    if (m == "HEAD") {
      setL(CURLOPT_NOBODY, 1L);
    } else if (m == "GET" && req.body.empty()) {
      setL(CURLOPT_HTTPGET, 1L);
    } else if (m == "POST") {
      setL(CURLOPT_POST, 1L);
    } else {
      setS(CURLOPT_CUSTOMREQUEST, m.c_str());
    }
    if (sendsBody && m != "HEAD") {
      setS(CURLOPT_POSTFIELDS, req.body.data());
      ok = api_->easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size())) ==
               CURLE_OK &&
           ok;
    }
    return ok;
  }

  bool shareCookies() {
    if (cookies_ != nullptr) return true;
    cookies_ = api_->share_init();
    if (cookies_ == nullptr) return false;
    if (api_->share_setopt(cookies_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
      api_->share_cleanup(cookies_);
      cookies_ = nullptr;
      return false;
    }
    return true;
  }

  HttpResponse finish(Exchange& ex, const HttpRequest& req) {
    long code = 0;
    api_->easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    if (code > 0) ex.resp.statusCode = static_cast<int>(code);
    ex.resp.bodyIsJson = ex.check.Finish();
    if (ex.resp.bodyIsJson) ex.resp.bodyCuts = ex.check.Cuts();
    ex.resp.body = std::move(ex.body);
    ex.resp.requestUrl = req.LogUrl();
    return std::move(ex.resp);
  }

  // The address the failed dial went to, as "ip:port" (or the host:port of
  // the proxy or URL it was meant for).
  std::string dialTarget(const HttpRequest& req, const std::optional<std::string>& proxy) {
    char* ip = nullptr;
    long port = 0;
    api_->easy_getinfo(easy_, CURLINFO_PRIMARY_IP, &ip);
    api_->easy_getinfo(easy_, CURLINFO_PRIMARY_PORT, &port);
    if (ip != nullptr && *ip != '\0' && port > 0) {
      std::string addr;
      if (isIpv6(ip)) {
        addr.append("[").append(ip).append("]");
      } else {
        addr.append(ip);
      }
      return addr.append(":").append(std::to_string(port));
    }
    Url target = req.url;
    if (proxy) {
      if (auto p = ParseUrl(*proxy)) target = *p;
    }
    if (!target.Port().empty()) return target.host;
    return target.host + (target.scheme == "https" ? ":443" : ":80");
  }

  std::expected<HttpResponse, TransportError> classify(CURLcode code, const char* errbuf, Exchange& ex,
                                                       const HttpRequest& req,
                                                       const std::optional<std::string>& proxy, TransportError err) {
    bool viaProxy = proxy.has_value();
    std::string detail = *errbuf != '\0' ? std::string(errbuf) : std::string(api_->easy_strerror(code));
    std::string dial = viaProxy ? "proxyconnect tcp: dial tcp " : "dial tcp ";
    curl_off_t connected = 0, handshaken = 0;
    api_->easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connected);
    api_->easy_getinfo(easy_, CURLINFO_APPCONNECT_TIME_T, &handshaken);

    switch (code) {
      case CURLE_COULDNT_CONNECT: {
        long os = 0;
        api_->easy_getinfo(easy_, CURLINFO_OS_ERRNO, &os);
        std::string target = dialTarget(req, proxy);
        if (os == ETIMEDOUT) return fail(err, TransportErrorKind::DialTimeout, dial + target + ": i/o timeout");
        if (os == ECONNREFUSED || os == 0) {
          return fail(err, TransportErrorKind::ConnectRefused, dial + target + ": connect: connection refused");
        }
        return fail(err, dial + target + ": connect: " + std::strerror(static_cast<int>(os)));
      }
      case CURLE_OPERATION_TIMEDOUT:
        if (connected == 0 && settings_.connectTimeout < settings_.readTimeout) {
          return fail(err, TransportErrorKind::DialTimeout, dial + dialTarget(req, proxy) + ": i/o timeout");
        }
        if (connected != 0 && handshaken == 0 && req.url.scheme == "https" &&
            settings_.connectTimeout < settings_.readTimeout && !ex.head.Done() && ex.resp.statusCode == 0) {
          return fail(err, "net/http: TLS handshake timeout");
        }
        return fail(err, TransportErrorKind::Timeout,
                    ex.head.Done() ? "context deadline exceeded (Client.Timeout or context cancellation while reading body)"
                                   : "context deadline exceeded (Client.Timeout exceeded while awaiting headers)");
      case CURLE_COULDNT_RESOLVE_HOST:
        return fail(err, "dial tcp: lookup " + req.url.Hostname() + ": no such host");
      case CURLE_COULDNT_RESOLVE_PROXY:
        return fail(err, "proxyconnect tcp: dial tcp: lookup proxy host: no such host");
      case CURLE_TOO_MANY_REDIRECTS:
        return fail(err, "stopped after 10 redirects");
      case CURLE_GOT_NOTHING:
        return fail(err, "EOF");
      case CURLE_WEIRD_SERVER_REPLY:
      case CURLE_UNSUPPORTED_PROTOCOL:
        return fail(err, "malformed HTTP response: " + detail);
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_CERTPROBLEM:
        return fail(err, "tls: " + detail);
      default:
        break;
    }
    if (ex.head.Done()) {
      // The status and headers arrived; only the body is short.
      HttpResponse resp = finish(ex, req);
      resp.bodyError = code == CURLE_PARTIAL_FILE ? "unexpected EOF" : detail;
      return resp;
    }
    return fail(err, detail);
  }

  ClientSettings settings_;
  ProxyConfig proxy_;
  const util::CurlApi* api_ = nullptr;
  CURL* easy_ = nullptr;
  CURLSH* cookies_ = nullptr;  // the cookie jar of easy_'s requests
};

}  // namespace

std::unique_ptr<HttpClient> NewCurlClient(const ClientSettings& settings) {
  return std::make_unique<CurlClient>(settings);
}

}  // namespace orvex::model
