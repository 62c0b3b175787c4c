// Test support (included by *_test.cc only): an HTTP stand-in that answers
// by method and path, records every request, and a clock that tests move
// (sleeps advance it).
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/http_client.h"
#include "model/send_request.h"
#include "sso/clock.h"

namespace orvex::sso::testing {

using Outcome = std::expected<model::HttpResponse, model::TransportError>;

inline model::HttpResponse Reply(int status, std::string body = {},
                                 std::vector<std::pair<std::string, std::string>> headers = {}) {
  model::HttpResponse r;
  r.statusCode = status;
  r.status = std::to_string(status);
  r.proto = "HTTP/1.1";
  r.body = std::move(body);
  for (auto& [k, v] : headers) r.headers.Add(k, v);
  return r;
}
inline model::HttpResponse Json(int status, const nlohmann::json& body,
                                std::vector<std::pair<std::string, std::string>> headers = {}) {
  return Reply(status, body.dump(), std::move(headers));
}
inline Outcome Refused() {
  return std::unexpected(model::TransportError{model::TransportErrorKind::Other, "Get", "", "connection refused"});
}

// Answers requests by (method, host, path); each route's answers are used in
// turn, the last repeating. Unknown routes get 404. Installed for its lifetime.
class Routes {
 public:
  struct Route {
    std::string method, host, path;  // empty host: any
    std::deque<Outcome> answers;
    int hits = 0;
  };

  Routes() {
    old_ = model::SetHttpClientFactory([this](const model::ClientSettings& s) {
      return std::make_unique<Client>(this, s);
    });
  }
  ~Routes() { model::SetHttpClientFactory(old_); }

  Route& Add(std::string method, std::string path, std::vector<Outcome> answers, std::string host = {}) {
    routes_.push_back(std::make_unique<Route>());
    Route& r = *routes_.back();
    r.method = std::move(method);
    r.path = std::move(path);
    r.host = std::move(host);
    r.answers.assign(answers.begin(), answers.end());
    return r;
  }

  // The requests sent to `path` (any method when `method` is empty).
  std::vector<model::HttpRequest> To(const std::string& path, const std::string& method = {}) const {
    std::vector<model::HttpRequest> out;
    for (const auto& r : requests) {
      if (r.url.path == path && (method.empty() || r.method == method)) out.push_back(r);
    }
    return out;
  }

  std::vector<model::HttpRequest> requests;

 private:
  class Client final : public model::HttpClient {
   public:
    Client(Routes* owner, model::ClientSettings s) : owner_(owner), settings_(s) {}
    std::expected<model::HttpResponse, model::TransportError> Do(const model::HttpRequest& req) override {
      return owner_->Answer(req);
    }
    const model::ClientSettings& Settings() const override { return settings_; }

   private:
    Routes* owner_;
    model::ClientSettings settings_;
  };

  Outcome Answer(const model::HttpRequest& req) {
    requests.push_back(req);
    // The newest matching route wins.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
      Route& r = **it;
      if (r.method != req.method || r.path != req.url.path) continue;
      if (!r.host.empty() && r.host != req.url.host) continue;
      ++r.hits;
      if (r.answers.empty()) return Reply(200, "{}");
      Outcome o = r.answers.front();
      if (r.answers.size() > 1) r.answers.pop_front();
      return o;
    }
    return Reply(404, R"({"error_code":"STANDIN.404"})");
  }

  model::HttpClientFactory old_;
  std::vector<std::unique_ptr<Route>> routes_;
};

// A clock the test sets; every sleep of SleepRandomTime advances it and is
// recorded.
class FakeClock {
 public:
  explicit FakeClock(long long now) {
    Now() = now;
    Sleeps().clear();
    SetNowForTest([] { return Now(); });
    model::SetSleepFunction([](std::chrono::milliseconds d) {
      Sleeps().push_back(static_cast<long long>(d.count() / 1000));
      Now() += d.count() / 1000;
    });
  }
  ~FakeClock() {
    SetNowForTest(nullptr);
    model::SetSleepFunction(nullptr);
  }
  static long long& Now() {
    static long long now = 0;
    return now;
  }
  static std::vector<long long>& Sleeps() {
    static std::vector<long long> s;
    return s;
  }
};

}  // namespace orvex::sso::testing
