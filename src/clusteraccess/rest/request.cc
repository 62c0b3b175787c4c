#include "clusteraccess/rest/request.h"

#include <random>
#include <thread>

#include "clusteraccess/rest/auto_token.h"
#include "clusteraccess/rest/http_clients.h"
#include "util/json_helpers.h"
#include "util/log.h"

namespace orvex::clusteraccess::rest {
namespace {

void RealSleep(std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); }
SleepFn sleepFn = &RealSleep;
ClockFn clockFn = &std::chrono::steady_clock::now;

constexpr auto kThrottleLogAfter = std::chrono::milliseconds(50);

// `value` in `unit` with up to `digits` decimals, trailing zeros dropped.
std::string Scaled(int64_t value, int64_t unit, int digits) {
  std::string text = std::to_string(value / unit);
  std::string fraction = std::to_string(value % unit + unit).substr(1, static_cast<size_t>(digits));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? text : text + "." + fraction;
}

// Form encoding of one name or value: blanks as "+", the rest as escape() does.
std::string FormEscape(std::string_view text) {
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("+") : util::escape(std::string_view(&c, 1));
  return out;
}

}  // namespace

void SetSleepForTest(SleepFn fn) { sleepFn = fn ? fn : &RealSleep; }
void SetClockForTest(ClockFn fn) { clockFn = fn ? fn : &std::chrono::steady_clock::now; }

std::string WithoutUserInfo(std::string url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return url;
  const size_t end = url.find_first_of("/?#", start + 3);
  const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at != std::string::npos && at > start) url.erase(start + 3, at + 1 - (start + 3));
  return url;
}

std::string DurationText(std::chrono::nanoseconds d) {
  const int64_t ns = d.count();
  if (ns <= 0) return "0s";
  if (ns < 1'000) return std::to_string(ns) + "ns";
  if (ns < 1'000'000) return Scaled(ns, 1'000, 3) + "\u00b5s";
  if (ns < 1'000'000'000) return Scaled(ns, 1'000'000, 6) + "ms";
  constexpr int64_t kMinute = 60'000'000'000, kHour = 60 * kMinute;
  const std::string seconds = Scaled(ns % kMinute, 1'000'000'000, 9) + "s";
  if (ns < kMinute) return seconds;
  const std::string minutes = std::to_string(ns % kHour / kMinute) + "m";
  if (ns < kHour) return minutes + seconds;
  return std::to_string(ns / kHour) + "h" + minutes + seconds;
}

Request RESTClient::NewRequest(std::string method, std::string_view path, std::optional<nlohmann::json> body) const {
  Request r(client, auth, endpoint);
  r.WithMethod(std::move(method)).WithPath(path);
  if (body) r.WithBody(std::move(*body));
  return r;
}

Request RESTClient::NewRequest() const { return Request(client, auth, endpoint); }

Request& Request::WithMethod(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::WithPath(std::string_view path) {
  // The path goes before a query or fragment of the base address, which the
  // query parameters then replace.
  const size_t cut = url_.find_first_of("?#");
  url_.insert(cut == std::string::npos ? url_.size() : cut, path);
  return *this;
}

Request& Request::WithPathParam(std::string_view name, std::string_view value) {
  std::string placeholder(1, '{');
  placeholder.append(name).push_back('}');
  for (size_t at = url_.find(placeholder); at != std::string::npos; at = url_.find(placeholder, at + value.size())) {
    url_.replace(at, placeholder.size(), value);
  }
  return *this;
}

Request& Request::WithQueryParam(const std::string& name, const std::string& value) {
  if (!value.empty()) params_[name].push_back(value);
  return *this;
}

Request& Request::WithQueryArrayParam(const std::string& name, const std::vector<std::string>& values) {
  if (!values.empty()) params_[name] = values;
  return *this;
}

Request& Request::SetQueryParam(const std::string& name, const std::string& value) {
  if (!value.empty()) params_[name] = {value};
  return *this;
}

Request& Request::WithHeader(std::string_view name, const std::vector<std::string>& values) {
  headers_.Del(name);
  for (const std::string& v : values) headers_.Add(name, v);
  return *this;
}

Request& Request::WithMapHeader(const std::map<std::string, std::string>& headers) {
  for (const auto& [name, value] : headers) WithHeader(name, {value});
  return *this;
}

Request& Request::WithThrottle(RateLimiter* throttle) {
  throttle_ = throttle;
  return *this;
}

Request& Request::WithAuthProvider(const AuthProvider* auth) {
  auth_ = auth;
  return *this;
}

Request& Request::WithRetry(RetryFunc retry) {
  retry_ = std::move(retry);
  return *this;
}

Request& Request::WithBackoff(Backoff backoff) {
  backoff_ = backoff;
  return *this;
}

Request& Request::WithBody(nlohmann::json body) {
  obj_ = std::move(body);
  return *this;
}

common::Result<model::Url> Request::URL() const {
  auto url = model::ParseUrl(url_);
  if (!url) return url;
  std::string query;
  for (const auto& [name, values] : params_) {
    for (const std::string& v : values) {
      if (!query.empty()) query += '&';
      query += FormEscape(name) + "=" + FormEscape(v);
    }
  }
  url->rawQuery = query;
  return url;
}

common::Result<model::HttpResponse> Request::attempt() {
  std::string body;
  if (obj_) {
    auto text = util::EncodeJson(*obj_);
    if (!text) return common::Fail(common::CliErrorType{"encode obj error"});
    body = *text + "\n";
  }
  if (throttle_ != nullptr) {
    const auto start = clockFn();
    throttle_->Accept();
    const auto waited = clockFn() - start;
    if (waited > kThrottleLogAfter) {
      util::CliLogAt(util::kInfoLevel, "Throttling request took " + DurationText(waited) + ", request: " + method_ +
                                           ":" + WithoutUserInfo(url_));
    }
  }
  auto url = URL();
  if (!url) return common::Fail(url.error());
  model::HttpRequest req;
  req.method = method_;
  req.url = std::move(*url);
  req.body = std::move(body);
  for (const auto& h : headers_.Entries()) req.headers.Add(h.name, h.value);
  if (auth_ != nullptr) {
    if (auto r = auth_->Auth(req); !r) return common::Fail(common::CliErrorType{"request auth error: " + r.error().Error()});
  }
  auto resp = DoRequestWithAutoToken(client_ != nullptr ? *client_ : DefaultClient(), req);
  if (!resp) return common::Fail(common::CliErrorType{"send request error: " + resp.error().Error()});
  return std::move(*resp);
}

common::Result<model::HttpResponse> Request::Do() {
  if (!retry_) return attempt();
  const Backoff b = backoff_.value_or(Backoff{});
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::chrono::nanoseconds wait = b.first;
  common::Result<model::HttpResponse> last = common::Fail(common::CliErrorType{"no attempt made"});
  for (int step = 0; step < b.steps; ++step) {
    last = attempt();
    auto [done, err] = last ? retry_(&*last, nullptr) : retry_(nullptr, &last.error());
    if (done || err || step + 1 == b.steps) break;
    std::uniform_real_distribution<double> extra(0.0, b.jitter * static_cast<double>(wait.count()));
    sleepFn(wait + std::chrono::nanoseconds(static_cast<int64_t>(extra(rng))));
    wait = std::chrono::nanoseconds(static_cast<int64_t>(static_cast<double>(wait.count()) * b.factor));
    if (b.cap.count() > 0 && wait > b.cap) wait = b.cap;
  }
  return last;
}

}  // namespace orvex::clusteraccess::rest
