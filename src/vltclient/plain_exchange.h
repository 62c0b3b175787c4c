// The plain-HTTP requests to an address (no proxy, no compression, a body of
// known length) carried over the transport's own kept-alive sockets: a small
// exchange then costs a send and a receive, where libcurl spends several
// times the work of the exchange itself on each request.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vltclient/plain_target.h"
#include "vltclient/transport.h"

namespace orvex::vltclient::plain {

// One connection to a service, with the buffer its replies are read into.
struct Connection {
  int fd = -1;
  std::string key;       // Target::key
  std::thread::id user;  // the thread that last sent through it
  int64_t idleSinceMs = 0;
  int receiveTimeoutMs = 0;  // what SO_RCVTIMEO is set to
  std::unique_ptr<char[]> storage;
  char* buf = nullptr;  // kBuffer bytes of storage, from a page boundary
  size_t begin = 0, end = 0;  // the bytes received and not yet taken
  std::string head;           // the request head, kept for its room
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();
};

// The idle connections, shared with the reply bodies that may outlive the
// transport.
class ConnectionPool {
 public:
  ConnectionPool(size_t maxIdle, bool keepAlive, int idleTimeoutSeconds)
      : maxIdle_(maxIdle), keepAlive_(keepAlive), idleTimeoutMs_(int64_t{idleTimeoutSeconds} * 1000) {}
  // An idle connection to `key`, the calling thread's own where there is one.
  std::unique_ptr<Connection> take(std::string_view key);
  void giveBack(std::unique_ptr<Connection> c);
  void closeIdle();
  void close();

 private:
  std::mutex mu_;
  std::vector<std::unique_ptr<Connection>> idle_;
  size_t maxIdle_;
  bool keepAlive_;
  int64_t idleTimeoutMs_;  // 0: no limit
  bool closed_ = false;
};

// Whether these sockets carry `request`: a body of known length on a method
// other than GET and HEAD, or none; no "Expect" or "Transfer-Encoding" of
// the caller's (libcurl's path speaks those).
bool Carries(const HttpRequest& request);

// Sends `request` to `target` and returns once the reply's head has arrived,
// as Transport::Send does.
Result<HttpReply> Exchange(const TransportSettings& settings, const std::shared_ptr<ConnectionPool>& pool,
                           const HttpRequest& request, const Target& target);

}  // namespace orvex::vltclient::plain
