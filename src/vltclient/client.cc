/*
 * Builds a client from credentials, an endpoint and options, and takes it down again. Construction
 * runs in a fixed order: preset values, the caller's options, defaults and checks, then the sender
 * made from the finished configuration. Close releases the sender and resets the configuration,
 * which is also where getSecurity finds its credential providers.
 */
#include "vltclient/client.h"

#include <thread>

#include "vltclient/log.h"

namespace orvex::vltclient {

namespace {

// Adapts Transport to the HttpSender interface, so the client can run on it or on a sender passed
// in by the caller.
class TransportSender : public HttpSender {
 public:
  explicit TransportSender(TransportSettings s) : transport_(std::move(s)) {}
  Result<HttpReply> Send(const HttpRequest& request) override { return transport_.Send(request); }
  void CloseIdleConnections() override { transport_.CloseIdleConnections(); }

 private:
  Transport transport_;
};

TransportSettings transportSettings(const Config& c) {
  TransportSettings s;
  s.connectTimeout = c.connectTimeout;
  s.socketTimeout = c.socketTimeout;
  s.headerTimeout = c.headerTimeout;
  s.idleConnTimeout = c.idleConnTimeout;
  // The per-host connection limit also serves as the limit on idle connections.
  s.maxIdleConns = c.maxConnsPerHost;
  s.disableKeepAlive = c.disableKeepAlive;
  s.sslVerify = c.sslVerify;
  s.pemCerts = c.pemCerts;
  s.enableCompression = c.enableCompression;
  s.proxyURL = c.proxyURL;
  s.noProxyURL = c.noProxyURL;
  s.proxyFromEnv = c.proxyFromEnv;
  return s;
}

}  // namespace

Result<std::unique_ptr<VltClient>> VltClient::New(const std::string& ak, const std::string& sk,
                                                  const std::string& endpoint, std::vector<ConfigOption> options) {
  return NewWithSender(ak, sk, endpoint, std::move(options), nullptr);
}

Result<std::unique_ptr<VltClient>> VltClient::NewWithSender(const std::string& ak, const std::string& sk,
                                                            const std::string& endpoint,
                                                            std::vector<ConfigOption> options,
                                                            std::shared_ptr<HttpSender> sender) {
  std::unique_ptr<VltClient> client(new VltClient());
  Config& c = client->conf_;
  c.endpoint = endpoint;
  c.securityProviders.push_back(NewBasicSecurityProvider(ak, sk, ""));
  // Set before the options run, so a count of 0 chosen by the caller, as with
  // WithMaxRetryCount(0), stays distinct from one left unset.
  c.maxRetryCount = -1;
  c.maxRedirectCount = -1;
  for (auto& option : options) option(c);
  if (auto ok = InitConfigWithDefault(c); !ok) return Fail(ok.error());
  // Comes after the defaults, because the transport copies its settings from the configuration at
  // this point. A sender passed in is used as it is and gets none of them.
  client->httpClient_ = sender ? std::move(sender) : std::make_shared<TransportSender>(transportSettings(c));
  client->sleep_ = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  if (logEnabled(LEVEL_WARN)) {
    doLog(LEVEL_WARN, "[VLT SDK Version=%s];[Endpoint=%s];[Access Mode=%s]", kSdkVersion, c.endpoint,
          c.pathStyle ? "Path" : "Virtual Hosting");
  }
  doLog(LEVEL_DEBUG, "Create vltclient with config:\n%s\n", c.String());
  return client;
}

void VltClient::Close() {
  // The null check lets Close run twice. Idle connections are closed before the reference is
  // dropped, since a shared sender may outlive this client.
  if (httpClient_) httpClient_->CloseIdleConnections();
  httpClient_.reset();
  conf_ = Config{};
}

// Asks the providers in the order they were added and takes the first complete set of credentials.
// If none is complete, the result is an empty holder and not an error, so callers have to allow
// for that.
SecurityHolder VltClient::getSecurity() const {
  for (const auto& p : conf_.securityProviders) {
    SecurityHolder h = p->getSecurity();
    if (h.Complete()) return h;
  }
  return {};
}

}  // namespace orvex::vltclient
