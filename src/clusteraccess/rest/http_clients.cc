#include "clusteraccess/rest/http_clients.h"

namespace orvex::clusteraccess::rest {
namespace {

model::HttpClientFactory& commandFactory() {
  static model::HttpClientFactory f;
  return f;
}

}  // namespace

model::HttpClientFactory SetCommandClientFactory(model::HttpClientFactory factory) {
  model::HttpClientFactory old = std::move(commandFactory());
  commandFactory() = std::move(factory);
  return old;
}

model::HttpClient& DefaultClient() {
  static std::unique_ptr<model::HttpClient> client = [] {
    model::ClientSettings s;
    s.connectTimeout = std::chrono::seconds(15);
    s.readTimeout = std::chrono::seconds(250);
    s.bare = true;
    return model::NewCurlClient(s);
  }();
  return *client;
}

std::unique_ptr<model::HttpClient> NewCommandClient(bool tlsVerify) {
  model::ClientSettings s;
  s.connectTimeout = std::chrono::seconds(5);
  // libcurl has no separate limit for the response headers; the answers are
  // small JSON documents, so one limit for the whole exchange serves.
  s.readTimeout = std::chrono::seconds(60);
  s.skipVerify = !tlsVerify;
  s.bare = true;
  if (commandFactory()) return commandFactory()(s);
  return model::NewCurlClient(s);
}

}  // namespace orvex::clusteraccess::rest
