// One transfer handle carries requests of every kind in turn: what one
// request set on it must never reach the next one on the wire.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/loopback_listener.h"
#include "vltclient/transport.h"

namespace orvex::vltclient {
namespace {

// A keep-alive service that records every request as it came (head and
// body) with the connection it came on, and answers each "ok". A TLS hello
// gets its connection closed.
class RecordingService {
 public:
  struct Seen {
    int connection = 0;
    std::string bytes;
  };

  RecordingService() {
    fd_ = testing_support::ListenOnLoopback(8, port_);
    if (pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { serve(); });
  }
  ~RecordingService() {
    if (write(stop_[1], "x", 1) != 1) {
    }
    thread_.join();
    for (int fd : {fd_, stop_[0], stop_[1]}) close(fd);
  }
  std::string origin(std::string_view scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<Seen> seen() {
    std::lock_guard lock(mu_);
    return seen_;
  }

 private:
  struct Conn {
    int id = 0;
    std::string in;
  };

  void serve() {
    std::map<int, Conn> conns;
    int next = 0;
    for (;;) {
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
      for (const auto& [fd, c] : conns) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) return;
      if (fds[0].revents) break;
      if (fds[1].revents) {
        int c = accept(fd_, nullptr, nullptr);
        if (c >= 0) conns[c].id = ++next;
      }
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        char buf[4096];
        ssize_t n = recv(fds[i].fd, buf, sizeof buf, 0);
        Conn& c = conns[fds[i].fd];
        if (n > 0) c.in.append(buf, static_cast<size_t>(n));
        if (n <= 0 || !answer(fds[i].fd, c)) {
          close(fds[i].fd);
          conns.erase(fds[i].fd);
        }
      }
    }
    for (const auto& [fd, c] : conns) close(fd);
  }

  // Answers each whole request `c` holds; false closes the connection.
  bool answer(int fd, Conn& c) {
    if (!c.in.empty() && c.in[0] == '\x16') return false;
    for (;;) {
      size_t end = c.in.find("\r\n\r\n");
      if (end == std::string::npos) return true;
      size_t length = 0;
      std::string head = c.in.substr(0, end + 4);
      if (auto at = head.find("\r\nContent-Length: "); at != std::string::npos) {
        length = std::stoul(head.substr(at + 18));
      }
      if (c.in.size() < end + 4 + length) return true;
      record(c.id, c.in.substr(0, end + 4 + length));
      c.in.erase(0, end + 4 + length);
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
      if (!head.starts_with("HEAD ")) reply += "ok";
      if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) return false;
    }
  }

  void record(int connection, std::string bytes) {
    std::lock_guard lock(mu_);
    seen_.push_back({connection, std::move(bytes)});
  }

  int fd_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::mutex mu_;
  std::vector<Seen> seen_;
  std::thread thread_;
};

// A body given in place.
class TextBody : public BodyReader {
 public:
  explicit TextBody(std::string text) : text_(std::move(text)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    size_t k = std::min(n, text_.size() - at_);
    std::memcpy(buf, text_.data() + at_, k);
    at_ += k;
    return k;
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

constexpr char kRoots[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBszCCAVmgAwIBAgIUJ2bIuBf0ZpP7nLrV1Zc8k5a2n9QwCgYIKoZIzj0EAwIw\n"
    "-----END CERTIFICATE-----\n";

// A HEAD left NOBODY, a PUT its upload and its length, a POST its method,
// an https attempt its trust settings: each request after them goes out as
// if it were the handle's first. Plain requests go over the transport's own
// sockets; asking for compressed replies puts them on libcurl's handle.
TEST(TransportReuse, EachRequestGoesOutAsItsOwn) {
  for (const bool viaLibcurl : {false, true}) {
    SCOPED_TRACE(viaLibcurl ? "libcurl" : "own sockets");
    RecordingService service;
    TransportSettings settings;
    settings.pemCerts = kRoots;
    settings.enableCompression = viaLibcurl;
    Transport t(settings);
    const std::string host =
        "Host: " + service.hostPort() + "\r\n" + (viaLibcurl ? "Accept-Encoding: gzip\r\n" : "");
    struct Case {
      std::string method;
      std::string scheme;
      std::string target;
      std::string body;  // sent with its length when not empty
      std::string wire;  // "" for an attempt that must fail before any request
    } cases[] = {
        {"HEAD", "http", "/b/k", "", "HEAD /b/k HTTP/1.1\r\n" + host + "x-case: HEAD\r\n\r\n"},
        {"GET", "http", "/b/k", "", "GET /b/k HTTP/1.1\r\n" + host + "x-case: GET\r\n\r\n"},
        {"PUT", "http", "/b/k", "hello",
         "PUT /b/k HTTP/1.1\r\n" + host + "x-case: PUT\r\nContent-Length: 5\r\n\r\nhello"},
        {"GET", "http", "/b/k2", "", "GET /b/k2 HTTP/1.1\r\n" + host + "x-case: GET\r\n\r\n"},
        {"POST", "http", "/b/k?uploads", "ab",
         "POST /b/k?uploads HTTP/1.1\r\n" + host + "x-case: POST\r\nContent-Length: 2\r\n\r\nab"},
        {"GET", "http", "/b/k3", "", "GET /b/k3 HTTP/1.1\r\n" + host + "x-case: GET\r\n\r\n"},
        {"GET", "https", "/b/k4", "", ""},
        {"GET", "http", "/b/k5", "", "GET /b/k5 HTTP/1.1\r\n" + host + "x-case: GET\r\n\r\n"},
        {"DELETE", "http", "/b/k", "", "DELETE /b/k HTTP/1.1\r\n" + host + "x-case: DELETE\r\n\r\n"},
        {"PUT", "http", "/b/empty", "", "PUT /b/empty HTTP/1.1\r\n" + host + "x-case: PUT\r\nContent-Length: 0\r\n\r\n"},
        {"GET", "http", "/b/k6", "", "GET /b/k6 HTTP/1.1\r\n" + host + "x-case: GET\r\n\r\n"},
    };
    int connection = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.method + " " + c.scheme + " " + c.target);
      const size_t before = service.seen().size();
      TextBody body(c.body);
      HttpRequest req;
      req.method = c.method;
      req.url = service.origin(c.scheme) + c.target;
      req.headers = {{"x-case", {c.method}}};
      if (!c.body.empty()) {
        req.body = &body;
        req.contentLength = static_cast<int64_t>(c.body.size());
      }
      auto reply = t.Send(req);
      if (c.wire.empty()) {
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error().Kind(), ErrorKind::Transport);
        continue;
      }
      ASSERT_TRUE(reply.has_value()) << reply.error().Message();
      EXPECT_EQ(reply->statusCode, 200);
      auto rest = ReadAll(*reply->body, 16);
      ASSERT_TRUE(rest.has_value()) << rest.error().Message();
      EXPECT_EQ(*rest, c.method == "HEAD" ? "" : "ok");
      reply->body.reset();
      const auto seen = service.seen();
      ASSERT_EQ(seen.size(), before + 1);
      EXPECT_EQ(seen.back().bytes, c.wire);
      // One kept-alive connection carries every plain request.
      if (connection == 0) connection = seen.back().connection;
      EXPECT_EQ(seen.back().connection, connection);
    }
  }
}

}  // namespace
}  // namespace orvex::vltclient
