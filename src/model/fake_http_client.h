// A scripted HttpClient for tests of the layers above the transport: it
// answers from a queue of results and records what it was asked.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "model/http_client.h"

namespace orvex::model {

class FakeHttpClient final : public HttpClient {
 public:
  using Outcome = std::expected<HttpResponse, TransportError>;

  // What every client made by the installed factory shares.
  struct Script {
    std::deque<Outcome> outcomes;          // answered in order; empty queue: 200 with "{}"
    std::vector<HttpRequest> requests;     // every request sent, as sent
    std::vector<ClientSettings> clients;   // the settings of every client made
  };

  explicit FakeHttpClient(std::shared_ptr<Script> script, ClientSettings s)
      : script_(std::move(script)), settings_(s) {}

  std::expected<HttpResponse, TransportError> Do(const HttpRequest& req) override {
    script_->requests.push_back(req);
    if (script_->outcomes.empty()) return Response(200, "{}");
    Outcome o = std::move(script_->outcomes.front());
    script_->outcomes.pop_front();
    return o;
  }
  const ClientSettings& Settings() const override { return settings_; }

  // Installs a factory of fake clients over `script`; returns the old factory.
  static HttpClientFactory Install(std::shared_ptr<Script> script) {
    return SetHttpClientFactory([script](const ClientSettings& s) {
      script->clients.push_back(s);
      return std::make_unique<FakeHttpClient>(script, s);
    });
  }

  static HttpResponse Response(int status, std::string body = {}) {
    HttpResponse r;
    r.statusCode = status;
    r.status = std::to_string(status);
    if (auto text = StatusText(status); !text.empty()) r.status += " " + std::string(text);
    r.proto = "HTTP/1.1";
    r.body = std::move(body);
    return r;
  }
  static std::unexpected<TransportError> Failure(TransportErrorKind kind, std::string cause) {
    return std::unexpected(TransportError{kind, "Get", "https://h.example/p", std::move(cause)});
  }

 private:
  std::shared_ptr<Script> script_;
  ClientSettings settings_;
};

}  // namespace orvex::model
