/*
 * Chooses and configures the client for a run: BuildHttpClient gathers the settings and passes
 * them to the installed factory, or to libcurl when none is set.
 */
#include "model/http_client.h"

#include <cmath>

#include "common/editions.h"

namespace orvex::model {

std::string TransportError::Error() const { return op + " \"" + url + "\": " + cause; }

std::string MethodWord(std::string_view method) {
  std::string out(method);
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  }
  return out;
}

namespace {

HttpClientFactory& factory() {
  // A function-local static is constructed on first use, so other static initializers may install
  // a factory.
  static HttpClientFactory f;
  return f;
}

std::chrono::milliseconds toMillis(double seconds) {
  // The negated test also catches NaN, which, like zero and negatives, gives 0 ms; 2.5 gives 2500.
  if (!(seconds > 0)) return std::chrono::milliseconds(0);
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000.0)));
}

}  // namespace

HttpClientFactory SetHttpClientFactory(HttpClientFactory f) {
  HttpClientFactory old = std::move(factory());
  factory() = std::move(f);
  return old;
}

std::unique_ptr<HttpClient> BuildHttpClient(double readTimeoutSeconds, double connectTimeoutSeconds) {
  ClientSettings s;
  s.readTimeout = toMillis(readTimeoutSeconds);
  s.connectTimeout = toMillis(connectTimeoutSeconds);
  s.skipVerify = SkipSecureVerifyDecision;
  s.bare = common::IsBetaEnvironment();
  if (factory()) return factory()(s);
  return NewCurlClient(s);
}

}  // namespace orvex::model
