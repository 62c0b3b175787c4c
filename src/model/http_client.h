// The HTTP client behind every request of the run, and the seam through which
// tests and other layers replace it.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "model/http_types.h"

namespace orvex::model {

// The run-wide decision whether TLS certificate verification is skipped.
// The TLS-verification decision of a command sets it (and resets it to
// false when it starts a new decision); until then certificates are verified.
inline bool SkipSecureVerifyDecision = false;

enum class TransportErrorKind {
  ConnectRefused,  // the peer (or proxy) refused the connection: retried
  DialTimeout,     // no connection within the connect time-out: retried
  Timeout,         // the exchange ran past the read time-out
  Setup,           // the HTTP library is missing or refused its settings
  AnswerTooLarge,  // a compressed answer inflated past InflateAllowance
  OutOfMemory,     // the answer did not fit in memory
  Other,           // any other failure (name lookup, TLS, malformed answer, ...)
};

// A failed exchange: no response arrived. Error() reads like
// `Get "https://host/path": dial tcp 10.0.0.1:443: i/o timeout`; `cause` is
// the part after the URL.
struct TransportError {
  TransportErrorKind kind = TransportErrorKind::Other;
  std::string op;     // the method as a word: "Get", "Post", ...
  std::string url;    // the URL as it may be logged
  std::string cause;

  std::string Error() const;
  bool Retryable() const {
    return kind == TransportErrorKind::ConnectRefused || kind == TransportErrorKind::DialTimeout;
  }
};

// "Get" for "GET": how a transport error names the method.
std::string MethodWord(std::string_view method);

// How one client is set up (BuildHttpClient fills it).
struct ClientSettings {
  std::chrono::milliseconds readTimeout{10000};    // limit of one whole exchange
  std::chrono::milliseconds connectTimeout{5000};  // limit of establishing the connection
  bool skipVerify = false;  // TLS certificates are not verified
  bool bare = false;        // beta build: no proxy, keep-alive tuning, HTTP/2 or cookie jar
};

// An HTTP client. One client serves one call of SendRequest (all its
// attempts), so connections and cookies are shared only between those.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Sends `req` once (following redirects) and returns the final response,
  // whatever its status, or the transport failure. A body cut off after the
  // header block arrived comes back as a response with `bodyError` set.
  virtual std::expected<HttpResponse, TransportError> Do(const HttpRequest& req) = 0;
  virtual const ClientSettings& Settings() const = 0;
};

using HttpClientFactory = std::function<std::unique_ptr<HttpClient>(const ClientSettings&)>;

// Replaces how clients are made (tests, fakes); an empty factory restores the
// libcurl client. Returns the factory it replaced.
HttpClientFactory SetHttpClientFactory(HttpClientFactory factory);

// A client with the given time-outs (seconds), the run's TLS decision and, on
// a beta build, the bare settings. Never fails; a missing libcurl shows as a
// Setup failure of the first exchange.
std::unique_ptr<HttpClient> BuildHttpClient(double readTimeoutSeconds, double connectTimeoutSeconds);

// The libcurl client (what the default factory makes).
std::unique_ptr<HttpClient> NewCurlClient(const ClientSettings& settings);

}  // namespace orvex::model
