/*
 * Spreads client connections over several threads, each running its own epoll loop. Listen makes
 * the shared listening socket and an eventfd that serves as the stop signal, Start opens every
 * Worker before it launches a thread, and Run dispatches events until the eventfd turns readable.
 * A connection stays with the worker that accepted it, so the connection map and the queue of
 * unfinished connections need no lock. The calls go Listen, Start, Stop, Wait; the destructor does
 * the last two itself while threads are still held.
 */
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "connection.h"

namespace orvex::s3floor {

namespace {
// Reads errno, so it has to run before another call can change it.
common::CliErrorType SystemError(const std::string& what) {
  return common::CliErrorType{what + ": " + std::strerror(errno), common::ErrTag::Use};
}
}  // namespace

// One thread's share of the connections: it accepts from the shared socket
// (EPOLLEXCLUSIVE wakes one thread a connection) and drives what it accepted.
class Worker {
 public:
  Worker(int listenFd, int stopFd, S3Service& service, std::string folder, bool log)
      : listenFd_(listenFd), stopFd_(stopFd), service_(service), folder_(std::move(folder)), log_(log) {}
  ~Worker() {
    if (epoll_ >= 0) close(epoll_);
  }

  common::Result<> Open() {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return std::unexpected(SystemError("epoll_create1"));
    epoll_event listen{};
    // Both registrations are level-triggered, so connections left in the backlog are reported
    // again. Only the listener is exclusive: a stop has to wake all workers.
    listen.events = EPOLLIN | EPOLLEXCLUSIVE;
    listen.data.fd = listenFd_;
    epoll_event stop{};
    stop.events = EPOLLIN;
    stop.data.fd = stopFd_;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, listenFd_, &listen) != 0 || epoll_ctl(epoll_, EPOLL_CTL_ADD, stopFd_, &stop) != 0)
      return std::unexpected(SystemError("epoll_ctl"));
    return {};
  }

  void Run() {
    epoll_event events[256];
    for (;;) {
      // Connections that stopped for their turn go on without a new event.
      const int n = epoll_wait(epoll_, events, 256, again_.empty() ? -1 : 0);
      if (n < 0 && errno != EINTR) return;
      for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == stopFd_) return;
        if (fd == listenFd_) {
          Accept();
        } else {
          Drive(fd);
        }
      }
      // The count is taken first, so a connection that asks for another turn goes to the back and
      // waits for the next epoll_wait. With three queued, three turns run before new events are
      // looked at.
      for (std::size_t k = again_.size(); k > 0; --k) {
        const int fd = again_.front();
        again_.pop_front();
        Drive(fd);
      }
    }
  }

 private:
  void Accept() {
    // At most 64 accepts a call keep a burst from holding up the connections this worker already
    // drives.
    for (int i = 0; i < 64; ++i) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      epoll_event ev{};
      // Edge-triggered: readiness is reported when it changes, not for as long as it lasts. A
      // connection that stops with work left must therefore return Again, or nothing might wake
      // it.
      ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
      ev.data.fd = fd;
      // No Connection has taken the descriptor yet, so it is closed here.
      if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        close(fd);
        continue;
      }
      connections_.emplace(fd, std::make_unique<Connection>(fd, service_, folder_, log_));
      Drive(fd);
    }
  }

  // A descriptor whose connection was closed earlier in the same batch is
  // found missing (or, reused, driven once for nothing).
  void Drive(int fd) {
    auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    switch (it->second->Drive()) {
      case Connection::Step::Wait: break;
      case Connection::Step::Again: again_.push_back(fd); break;
      case Connection::Step::Close: connections_.erase(it); break;
    }
  }

  // Both descriptors are borrowed from Server, which closes them after the threads are joined; the
  // worker closes just its epoll descriptor.
  int listenFd_, stopFd_;
  S3Service& service_;
  std::string folder_;
  bool log_;
  int epoll_ = -1;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  std::deque<int> again_;
};

Server::Server(const ServerOptions& options, S3Service& service) : options_(options), service_(service) {}

common::Result<std::unique_ptr<Server>> Server::Listen(const ServerOptions& options, S3Service& service) {
  std::unique_ptr<Server> s(new Server(options, service));
  // From here on an early return destroys the Server, whose destructor closes whichever
  // descriptors are no longer -1.
  s->listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s->listenFd_ < 0) return std::unexpected(SystemError("socket"));
  const int one = 1;
  setsockopt(s->listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, whatever the port
  a.sin_port = htons(static_cast<std::uint16_t>(options.port));
  socklen_t len = sizeof a;
  if (bind(s->listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    return std::unexpected(SystemError("binding 127.0.0.1:" + std::to_string(options.port)));
  if (listen(s->listenFd_, 1024) != 0) return std::unexpected(SystemError("listen"));
  // With port 0 the number is known only after bind, so it is read back from the socket.
  if (getsockname(s->listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return std::unexpected(SystemError("getsockname"));
  s->port_ = ntohs(a.sin_port);
  s->stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (s->stopFd_ < 0) return std::unexpected(SystemError("eventfd"));
  return s;
}

common::Result<> Server::Start() {
  for (int i = 0; i < options_.threads; ++i) {
    workers_.push_back(std::make_unique<Worker>(listenFd_, stopFd_, service_, service_.folder(), options_.log));
    if (auto opened = workers_.back()->Open(); !opened) return opened;
  }
  // Threads start once all workers have opened, so a failed Open returns with none running. The
  // raw pointer stays good because Wait joins before it frees the workers.
  for (auto& w : workers_) threads_.emplace_back([worker = w.get()] { worker->Run(); });
  return {};
}

void Server::Stop() {
  // Never read: every worker sees it readable and returns.
  const std::uint64_t one = 1;
  const ssize_t n = write(stopFd_, &one, sizeof one);
  (void)n;  // an eventfd write fails only past 2^64 - 2
}

void Server::Wait() {
  for (auto& t : threads_) t.join();
  threads_.clear();
  workers_.clear();
}

Server::~Server() {
  if (!threads_.empty()) {
    Stop();
    Wait();
  }
  if (listenFd_ >= 0) close(listenFd_);
  if (stopFd_ >= 0) close(stopFd_);
}

}  // namespace orvex::s3floor
