// The HTTP transport of the storage client over libcurl: one connection pool
// per client, request bodies streamed from the caller's reader, reply bodies
// streamed to the caller, paths sent exactly as built, no automatic
// redirects. Plain-HTTP requests to an address go over sockets of its own
// (plain_exchange.h). Time-outs bound silence (connect, each stall of a transfer), not
// the length of a transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vltclient/body_reader.h"
#include "vltclient/client_error.h"
#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

namespace plain {
class ConnectionPool;
}

struct TransportSettings {
  int connectTimeout = 60;  // seconds
  int socketTimeout = 60;   // seconds of silence allowed while a transfer runs
  int headerTimeout = 60;   // seconds allowed for the reply headers once the request is written
  int idleConnTimeout = 0;  // seconds an idle connection may wait for reuse; 0: no limit
  int maxIdleConns = 1000;
  bool disableKeepAlive = false;
  bool sslVerify = true;
  std::string pemCerts;  // trusted roots instead of the system's when not empty
  bool enableCompression = false;
  std::string proxyURL;    // explicit proxy for every request
  std::string noProxyURL;  // hosts that bypass proxyURL
  bool proxyFromEnv = false;
};

struct HttpRequest {
  std::string method;  // upper case
  std::string url;
  HeaderMap headers;   // sent as written; "Host" sets the host the request names
  BodyReader* body = nullptr;  // read while the request is sent; not owned
  int64_t contentLength = -1;  // -1: unknown (sent chunked when there is a body)
  // Run once on the sending thread when the request has gone to the
  // connection (or while it is being made), before the reply is awaited:
  // the caller's own work then overlaps the service's.
  std::function<void()> whileAwaitingReply;
};

struct HttpReply {
  int statusCode = 0;
  std::string status;  // "404 Not Found"
  HeaderMap headers;
  int64_t connectMs = 0;  // time spent opening the connection (0 when reused)
  // The reply body, read as it arrives; reading it to the end or dropping it
  // frees the connection.
  std::unique_ptr<BodyReader> body;
  // The body already read whole (by a sender that retries a reply cut in
  // its body); `body` is then null.
  std::optional<std::string> wholeBody;
};

class Transport {
 public:
  explicit Transport(TransportSettings settings);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Sends `request` and returns once the reply headers have arrived. Fails
  // (Transport kind) when no reply arrives; (Client kind) for a URL that is
  // not http(s), a header with CR or LF, or libcurl that cannot be loaded.
  // Safe for concurrent use.
  Result<HttpReply> Send(const HttpRequest& request);
  // Closes the idle connections.
  void CloseIdleConnections();

  // A libcurl multi and easy handle pair with its kept-alive connections,
  // taken by one transfer at a time; and the pool of idle ones, which a
  // reply body still being read may outlive the transport in.
  struct Slot;
  struct Pool;

 private:
  std::unique_ptr<Slot> takeSlot();

  TransportSettings settings_;
  std::shared_ptr<Pool> pool_;
  // The connections of the plain-HTTP requests carried without libcurl.
  std::shared_ptr<plain::ConnectionPool> plainPool_;
};

// A GET of the instance-metadata service over plain HTTP: 10-second connect
// and stall time-outs, no proxy, a reply of at most 1 MiB read whole.
Result<std::string> FetchMetadata(const std::string& url);

// Reads `reader` to its end, at most `limit` bytes; fails beyond it.
Result<std::string> ReadAll(BodyReader& reader, size_t limit);

}  // namespace orvex::vltclient
