#include "clusteraccess/rest/request.h"

#include <random>
#include <thread>

#include "clusteraccess/rest/auto_token.h"
#include "clusteraccess/rest/http_clients.h"
#include "util/json_helpers.h"

namespace orvex::clusteraccess::rest {
namespace {

void RealSleep(std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); }
SleepFn sleepFn = &RealSleep;

// Form encoding of one name or value: blanks as "+", the rest as escape() does.
std::string FormEscape(std::string_view text) {
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("+") : util::escape(std::string_view(&c, 1));
  return out;
}

}  // namespace

void SetSleepForTest(SleepFn fn) { sleepFn = fn ? fn : &RealSleep; }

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
  if (throttle_ != nullptr) throttle_->Accept();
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
