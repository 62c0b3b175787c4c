// The server's network side: a listening socket on 127.0.0.1 and a few
// threads, each with its own epoll set and the connections it accepted.
// Connections keep alive and may pipeline; file bodies go out with sendfile.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "s3_service.h"

namespace orvex::s3floor {

struct ServerOptions {
  int port = 0;  // 0: the kernel picks one
  int threads = 4;
  bool log = false;  // one line a request on standard error
};

class Worker;

class Server {
 public:
  static common::Result<std::unique_ptr<Server>> Listen(const ServerOptions& options, S3Service& service);
  ~Server();

  int port() const { return port_; }
  // Starts the threads; Stop() ends them and Wait() joins them.
  common::Result<> Start();
  void Stop();
  void Wait();

 private:
  Server(const ServerOptions& options, S3Service& service);
  ServerOptions options_;
  S3Service& service_;
  int listenFd_ = -1;
  int stopFd_ = -1;
  int port_ = 0;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
};

}  // namespace orvex::s3floor
