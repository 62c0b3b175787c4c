// Test support of this folder: an HTTP fake that answers by URL and records
// every request, and a fixture that points the client's folders at a fresh
// temporary home and captures the console.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "common/test_support.h"
#include "model/http_client.h"
#include "resource/metadata_request.h"
#include "resource/request_urls.h"
#include "util/paths.h"

namespace orvex::resource::testing {

// Answers each URL from its own queue (the last answer repeats); a URL
// without a route gets a refused connection.
class RouteFake {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };
  struct State {
    std::map<std::string, std::deque<Answer>> routes;
    std::vector<std::string> urls;  // every URL asked, in order
    std::vector<model::HttpRequest> requests;
  };

  RouteFake() : state_(std::make_shared<State>()) {
    auto state = state_;
    old_ = model::SetHttpClientFactory([state](const model::ClientSettings& s) {
      return std::make_unique<Client>(state, s);
    });
  }
  ~RouteFake() { model::SetHttpClientFactory(old_); }

  // Adds an answer for `url` (matched with its query, else without it).
  void Add(const std::string& url, int status, std::string body) { state_->routes[url].push_back({status, std::move(body)}); }
  const std::vector<std::string>& urls() const { return state_->urls; }
  const std::vector<model::HttpRequest>& requests() const { return state_->requests; }
  void ClearLog() {
    state_->urls.clear();
    state_->requests.clear();
  }

 private:
  class Client : public model::HttpClient {
   public:
    Client(std::shared_ptr<State> s, model::ClientSettings c) : state_(std::move(s)), settings_(c) {}
    std::expected<model::HttpResponse, model::TransportError> Do(const model::HttpRequest& req) override {
      std::string url = req.url.String();
      state_->urls.push_back(url);
      state_->requests.push_back(req);
      auto it = state_->routes.find(url);
      if (it == state_->routes.end()) it = state_->routes.find(url.substr(0, url.find('?')));
      if (it == state_->routes.end() || it->second.empty()) {
        return std::unexpected(model::TransportError{model::TransportErrorKind::Other, "Get", url,
                                                     "dial tcp: lookup: no such host"});
      }
      Answer a = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
      model::HttpResponse r;
      r.statusCode = a.status;
      r.status = std::to_string(a.status);
      r.proto = "HTTP/1.1";
      r.body = a.body;
      return r;
    }
    const model::ClientSettings& Settings() const override { return settings_; }

   private:
    std::shared_ptr<State> state_;
    model::ClientSettings settings_;
  };

  std::shared_ptr<State> state_;
  model::HttpClientFactory old_;
};

inline void NoPause(std::chrono::milliseconds) {}

// A fresh configuration folder with the online metadata folder, the build's
// addresses, no pauses and a captured console.
class MetadataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempDir>();
    util::ConfigDirPath = home_->path() + "/.orvex";
    util::SetMetadataPath("false");
    ASSERT_TRUE(SetDependencyRequestUrl().has_value());
    SetMetadataPause(&NoPause);
    common::SetConsoleStream(&console_);
    common::DocLanguage = "zh-cn";
    common::WarnMode = true;
  }
  void TearDown() override {
    SetMetadataPause(nullptr);
    common::SetConsoleStream(nullptr);
    common::DocLanguage = "zh-cn";
    (void)SetDependencyRequestUrl();
  }

  std::string console() const { return console_.str(); }

  std::unique_ptr<testing_support::TempDir> home_;
  std::ostringstream console_;
  RouteFake http_;
};

}  // namespace orvex::resource::testing
