// The gateway REST layer: a client bound to a base address and a chainable
// request builder with one send operation.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clusteraccess/signer/credential_signer.h"
#include "common/errors.h"
#include "model/http_client.h"

namespace orvex::clusteraccess::rest {

using signer::AuthProvider;

// A rate limiter: Accept blocks until the next request may go.
class RateLimiter {
 public:
  virtual ~RateLimiter() = default;
  virtual void Accept() = 0;
};

// Decides after each attempt whether to stop: (done, error). The response or
// the error of the attempt is given, never both.
using RetryFunc =
    std::function<std::pair<bool, std::optional<common::CliErrorType>>(const model::HttpResponse*,
                                                                        const common::CliErrorType*)>;

struct Backoff {
  std::chrono::nanoseconds first = std::chrono::seconds(1);
  double factor = 2.0;
  double jitter = 0.1;
  int steps = 3;
  std::chrono::nanoseconds cap{0};  // 0: no cap
};

class Request;

struct RESTClient {
  std::string endpoint;
  model::HttpClient* client = nullptr;  // none: DefaultClient()
  const AuthProvider* auth = nullptr;

  // A request for endpoint + path with `body` as its JSON body.
  Request NewRequest(std::string method, std::string_view path, std::optional<nlohmann::json> body) const;
  // A request for the endpoint alone, no method yet.
  Request NewRequest() const;
};

class Request {
 public:
  Request(model::HttpClient* client, const AuthProvider* auth, std::string url)
      : client_(client), auth_(auth), url_(std::move(url)) {}

  Request& WithMethod(std::string method);
  // Appends to the address's path; a query of the base address is dropped
  // when the address is built (see URL).
  Request& WithPath(std::string_view path);
  // Replaces every "{name}" of the address with `value` as it is.
  Request& WithPathParam(std::string_view name, std::string_view value);
  // Appends a value; an empty value adds nothing.
  Request& WithQueryParam(const std::string& name, const std::string& value);
  // Makes a non-empty list the name's values.
  Request& WithQueryArrayParam(const std::string& name, const std::vector<std::string>& values);
  // Makes a non-empty value the name's only value.
  Request& SetQueryParam(const std::string& name, const std::string& value);
  // Replaces every value of the header; an empty list removes it.
  Request& WithHeader(std::string_view name, const std::vector<std::string>& values);
  Request& WithMapHeader(const std::map<std::string, std::string>& headers);
  Request& WithThrottle(RateLimiter* throttle);
  Request& WithAuthProvider(const AuthProvider* auth);
  Request& WithRetry(RetryFunc retry);
  Request& WithBackoff(Backoff backoff);
  Request& WithBody(nlohmann::json body);

  // The parsed address, its query rebuilt from the query parameters in form
  // encoding (names ascending, values in the order added, blanks as "+").
  common::Result<model::Url> URL() const;
  const std::string& Method() const { return method_; }
  const std::string& RawURL() const { return url_; }

  // Sends the request (with retries when a retry function is set) and gives
  // the last response, logging a throttled wait of more than 50 ms at info
  // level, or the last failure: "encode obj error", the address
  // parser's error, "request auth error: <cause>", "send request error: <cause>".
  common::Result<model::HttpResponse> Do();

 private:
  common::Result<model::HttpResponse> attempt();

  model::HttpClient* client_;
  const AuthProvider* auth_;
  std::string method_;
  std::string url_;
  std::map<std::string, std::vector<std::string>> params_;
  model::HttpHeaders headers_;
  std::optional<nlohmann::json> obj_;
  RateLimiter* throttle_ = nullptr;
  RetryFunc retry_;
  std::optional<Backoff> backoff_;
};

// The test seam of the sleep between retries; nullptr restores the real one.
using SleepFn = void (*)(std::chrono::nanoseconds);
void SetSleepForTest(SleepFn fn);

// The test seam of the clock that times a throttled wait; nullptr restores
// the steady clock.
using ClockFn = std::chrono::steady_clock::time_point (*)();
void SetClockForTest(ClockFn fn);

// A non-negative duration as the log shows it: "0s", "750µs", "51.5ms", "1.5s", "2m3s",
// "1h0m0s".
std::string DurationText(std::chrono::nanoseconds d);

// `url` for a log line: any user part ("user:password@") left out.
std::string WithoutUserInfo(std::string url);

}  // namespace orvex::clusteraccess::rest
