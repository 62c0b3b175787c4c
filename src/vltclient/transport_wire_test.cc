// What a caller of the transport sees for the bytes a server sends: reply
// framing, connection reuse, faults and the request head on the wire, against
// a loopback server that plays a script.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/loopback_listener.h"
#include "vltclient/transport.h"

namespace orvex::vltclient {
namespace {

// A server that accepts connections in order and answers each request it
// reads, on whichever connection, with the next step of its script. It
// records every request (head and body) with the connection it came on.
class ScriptedServer {
 public:
  enum class Then {
    KeepOpen,  // read the next request on the connection
    Close,     // close the connection
    Hold,      // say nothing more until released, then `later` and close
  };
  struct Step {
    std::string bytes;
    Then then = Then::KeepOpen;
    std::string later;
  };
  struct Seen {
    int connection = 0;
    std::string bytes;
  };

  explicit ScriptedServer(std::vector<Step> script) : script_(std::move(script)) {
    fd_ = testing_support::ListenOnLoopback(16, port_);
    released_ = release_.get_future().share();
    acceptor_ = std::thread([this] { acceptAll(); });
  }
  ~ScriptedServer() {
    release();
    shutdown(fd_, SHUT_RDWR);
    acceptor_.join();
    {
      std::lock_guard lock(mu_);
      for (int c : open_) shutdown(c, SHUT_RDWR);
    }
    for (auto& t : connections_) t.join();
    close(fd_);
  }

  std::string url(std::string_view path = "/b/k") const { return "http://" + hostPort() + std::string(path); }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<Seen> seen() {
    std::lock_guard lock(mu_);
    return seen_;
  }
  int accepted() {
    std::lock_guard lock(mu_);
    return accepted_;
  }
  // Waits until the server has closed `n` connections of its own accord.
  void awaitClosed(int n) {
    std::unique_lock lock(mu_);
    changed_.wait(lock, [&] { return closed_ >= n; });
  }
  void release() {
    std::call_once(releasedOnce_, [this] { release_.set_value(); });
  }

 private:
  void acceptAll() {
    for (;;) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard lock(mu_);
      open_.insert(c);
      connections_.emplace_back([this, c, id = ++accepted_] { serve(c, id); });
    }
  }

  // One request's bytes from `in`, reading more from `c` as needed; none
  // when the connection ends first.
  static std::optional<std::string> readRequest(int c, std::string& in) {
    char buf[65536];
    for (;;) {
      if (size_t end = in.find("\r\n\r\n"); end != std::string::npos) {
        size_t length = 0;
        if (size_t at = in.substr(0, end).find("\r\nContent-Length: "); at != std::string::npos) {
          length = std::stoul(in.substr(at + 18));
        }
        if (in.size() >= end + 4 + length) {
          std::string request = in.substr(0, end + 4 + length);
          in.erase(0, request.size());
          return request;
        }
      }
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      in.append(buf, static_cast<size_t>(n));
    }
  }

  void serve(int c, int id) {
    std::string in;
    Then then = Then::KeepOpen;
    while (then == Then::KeepOpen) {
      auto request = readRequest(c, in);
      if (!request) break;
      Step step{"", Then::Close};
      {
        std::lock_guard lock(mu_);
        seen_.push_back({id, std::move(*request)});
        if (next_ < script_.size()) step = script_[next_++];
      }
      for (size_t at = 0; at < step.bytes.size();) {
        ssize_t n = send(c, step.bytes.data() + at, step.bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      then = step.then;
      if (then == Then::Hold) {
        released_.wait();
        send(c, step.later.data(), step.later.size(), MSG_NOSIGNAL);
      }
    }
    std::lock_guard lock(mu_);
    open_.erase(c);
    close(c);
    ++closed_;
    changed_.notify_all();
  }

  std::vector<Step> script_;
  int fd_ = -1;
  int port_ = 0;
  std::promise<void> release_;
  std::shared_future<void> released_;
  std::once_flag releasedOnce_;
  std::mutex mu_;
  std::condition_variable changed_;
  size_t next_ = 0;
  int accepted_ = 0;
  int closed_ = 0;
  std::set<int> open_;
  std::vector<Seen> seen_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

using Then = ScriptedServer::Then;

Result<HttpReply> Send(Transport& t, const std::string& method, const std::string& url, HeaderMap headers = {}) {
  HttpRequest req;
  req.method = method;
  req.url = url;
  req.headers = std::move(headers);
  return t.Send(req);
}

// The follow-up every case of reuse sends, with a body of its own.
const ScriptedServer::Step kNext{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext"};

// Asserts that one more GET gets kNext's reply whole.
void ExpectNextReply(Transport& t, ScriptedServer& server) {
  auto reply = Send(t, "GET", server.url("/b/next"));
  ASSERT_TRUE(reply.has_value()) << reply.error().Message();
  EXPECT_EQ(reply->statusCode, 200);
  auto body = ReadAll(*reply->body, 1024);
  ASSERT_TRUE(body.has_value()) << body.error().Message();
  EXPECT_EQ(*body, "next");
}

// Each way a reply's body can end, and whether the connection then carries
// the next request: a body framed by its length, by its chunks or by a
// reply without a body is followed on the same connection; one framed by
// the close, or a reply that asks for it, on a new one.
TEST(TransportWire, ReplyFramingAndTheConnectionAfterIt) {
  struct Case {
    const char* name;
    std::string method;
    std::string reply;
    Then then;
    int status;
    std::string body;
    bool reused;  // the next request goes over the same connection
  } cases[] = {
      {"content length", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Then::KeepOpen, 200, "hello", true},
      {"chunked with extensions and trailers",
       "GET",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5;name=value\r\nhello\r\n1\r\n,\r\nA ; x=\"q\"\r\n world 012\r\n0\r\nx-amz-checksum: abc\r\nOther: 1\r\n\r\n", Then::KeepOpen,
       200,
       "hello, world 012",
       true},
      {"close delimited, HTTP/1.1",
       "GET",
       "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nuntil the end", Then::Close,
       200,
       "until the end",
       false},
      {"close delimited, HTTP/1.0", "GET", "HTTP/1.0 200 OK\r\n\r\nuntil the end", Then::Close, 200,
       "until the end", false},
      {"HEAD with a length", "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", Then::KeepOpen, 200, "", true},
      {"204", "GET", "HTTP/1.1 204 No Content\r\nx-amz-request-id: r\r\n\r\n", Then::KeepOpen, 204, "", true},
      {"304", "GET", "HTTP/1.1 304 Not Modified\r\nETag: \"e\"\r\n\r\n", Then::KeepOpen, 304, "", true},
      {"100 Continue with a header first",
       "GET",
       "HTTP/1.1 100 Continue\r\nx-early: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Then::KeepOpen,
       200,
       "ok",
       true},
      {"Connection: close, server keeps it open",
       "GET",
       "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", Then::KeepOpen,
       200,
       "ok",
       false},
      {"HTTP/1.0 without keep-alive, server keeps it open", "GET",
       "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", Then::KeepOpen, 200, "ok", false},
      {"idle connection closed by the server", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", Then::Close,
       200, "ok", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server({{c.reply, c.then}, kNext});
    Transport t(TransportSettings{});
    {
      auto reply = Send(t, c.method, server.url());
      ASSERT_TRUE(reply.has_value()) << reply.error().Message();
      EXPECT_EQ(reply->statusCode, c.status);
      auto body = ReadAll(*reply->body, 1024);
      ASSERT_TRUE(body.has_value()) << body.error().Message();
      EXPECT_EQ(*body, c.body);
    }
    if (c.then == Then::Close) server.awaitClosed(1);
    ExpectNextReply(t, server);
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(server.accepted(), c.reused ? 1 : 2);
    EXPECT_EQ(seen[1].connection, c.reused ? 1 : 2);
  }
}

// A body left half read, closed or dropped, never reaches the next reply,
// whether it had all arrived or was still coming.
TEST(TransportWire, ABodyLeftHalfReadDoesNotLeakIntoTheNextReply) {
  struct Case {
    const char* name;
    size_t size;
    bool destroy;  // drop the reader instead of closing it
  } cases[] = {
      {"small, closed", 100, false},
      {"small, dropped", 100, true},
      {"large, closed", 4u << 20, false},
      {"large, dropped", 4u << 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body(c.size, 'x');
    ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.size) + "\r\n\r\n" + body}, kNext});
    Transport t(TransportSettings{});
    auto reply = Send(t, "GET", server.url());
    ASSERT_TRUE(reply.has_value()) << reply.error().Message();
    char first[10];
    auto n = reply->body->Read(first, sizeof first);
    ASSERT_TRUE(n.has_value()) << n.error().Message();
    EXPECT_GT(*n, 0u);
    if (c.destroy) {
      reply->body.reset();
    } else {
      reply->body->Close();
    }
    ExpectNextReply(t, server);
  }
}

// A GET read to its end: whether Send returned a reply, and the failure of
// Send or of reading the body, else the body's size.
struct Outcome {
  bool sent = false;
  std::optional<Error> error;
  size_t bodySize = 0;
};

Outcome GetWhole(Transport& t, const std::string& url) {
  auto reply = Send(t, "GET", url);
  if (!reply.has_value()) return {false, reply.error()};
  auto body = ReadAll(*reply->body, 16u << 20);
  if (!body.has_value()) return {true, body.error()};
  return {true, std::nullopt, body->size()};
}

// What an idle kept-alive connection hears, unasked, before the service
// closes it ("408" on its idle time-out) is no reply to the next request,
// which goes on a new connection.
TEST(TransportWire, WhatAnIdleConnectionHearsIsNoReply) {
  ScriptedServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst", Then::Hold,
                          "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
                         {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond", Then::Close}});
  Transport t(TransportSettings{});
  for (const char* want : {"first", "second"}) {
    SCOPED_TRACE(want);
    auto reply = Send(t, "GET", server.url());
    ASSERT_TRUE(reply.has_value()) << reply.error().Message();
    EXPECT_EQ(reply->statusCode, 200);
    EXPECT_EQ(ReadAll(*reply->body, 64).value_or("?"), want);
    reply->body.reset();
    server.release();
    server.awaitClosed(1);
  }
  EXPECT_EQ(server.accepted(), 2);
}

// A body read in the pieces it is asked for, failing or ending short of its
// length where told to.
class ScriptedBody : public BodyReader {
 public:
  ScriptedBody(std::string data, size_t failAt, size_t endAt) : data_(std::move(data)), failAt_(failAt), endAt_(endAt) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (at_ >= failAt_) return Fail(Error::Client("the disk went away"));
    const size_t k = std::min({n, data_.size() - at_, endAt_ - at_, failAt_ - at_});
    std::memcpy(buf, data_.data() + at_, k);
    at_ += k;
    return k;
  }
  bool Rewindable() const override { return true; }
  Result<void> Rewind() override {
    at_ = 0;
    return {};
  }

 private:
  std::string data_;
  size_t at_ = 0;
  size_t failAt_, endAt_;
};

// A request's body goes whole after its head, a large one while the service
// reads it; a body that fails or ends short fails the request, and the next
// one goes on a new connection; a kept-alive connection the service closed
// takes a body that can start over on a new one.
TEST(TransportWire, RequestBodies) {
  const std::string small = "hello";
  std::string large(3u << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  constexpr size_t kNever = SIZE_MAX;
  struct Case {
    const char* name;
    std::string body;
    size_t failAt = kNever, endAt = kNever;
    bool idleClosedFirst = false;  // a GET first, whose connection the server then closes
    std::optional<std::string> error;  // the message Send fails with
  } cases[] = {
      {"small", small},
      {"large", large},
      {"a read that fails", large, 1u << 20, kNever, false, "the disk went away"},
      {"a body short of its length", large, kNever, 100, false,
       "the request body ended " + std::to_string(large.size() - 100) + " bytes short of its length"},
      {"after the service closed the kept-alive connection", small, kNever, kNever, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptedServer::Step> script;
    if (c.idleClosedFirst) script.push_back({ok, Then::Close});
    script.push_back({ok});
    script.push_back(kNext);
    ScriptedServer server(script);
    Transport t(TransportSettings{});
    if (c.idleClosedFirst) {
      auto first = Send(t, "GET", server.url());
      ASSERT_TRUE(first.has_value()) << first.error().Message();
      EXPECT_EQ(ReadAll(*first->body, 16).value_or("?"), "ok");
      first->body.reset();
      server.awaitClosed(1);
    }
    ScriptedBody body(c.body, c.failAt, c.endAt);
    HttpRequest req;
    req.method = "PUT";
    req.url = server.url();
    req.body = &body;
    req.contentLength = static_cast<int64_t>(c.body.size());
    auto reply = t.Send(req);
    if (c.error) {
      ASSERT_FALSE(reply.has_value());
      EXPECT_EQ(reply.error().Message(), *c.error);
      // The half-sent request's connection is gone: the server sees the
      // next request on a new one, which the script answers "ok".
      auto next = Send(t, "GET", server.url());
      ASSERT_TRUE(next.has_value()) << next.error().Message();
      EXPECT_EQ(ReadAll(*next->body, 16).value_or("?"), "ok");
      continue;
    }
    ASSERT_TRUE(reply.has_value()) << reply.error().Message();
    EXPECT_EQ(ReadAll(*reply->body, 16).value_or("?"), "ok");
    reply->body.reset();
    const auto seen = server.seen();
    ASSERT_FALSE(seen.empty());
    const std::string& got = seen.back().bytes;
    const size_t headEnd = got.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_TRUE(got.substr(0, headEnd).ends_with("Content-Length: " + std::to_string(c.body.size())));
    EXPECT_TRUE(got.substr(headEnd + 4) == c.body) << "the body arrived changed";
    ExpectNextReply(t, server);
  }
}

// A body that trickles in, a byte every 1.8 s, never falls silent for the
// socket time-out of 3 s, yet keeps less than a byte a second over it: it
// is a stall, not a transfer that goes on for as long as the service likes.
TEST(TransportWire, ABodyThatTricklesIsAStall) {
  int port = 0;
  const int listener = testing_support::ListenOnLoopback(1, port);
  ASSERT_GE(listener, 0);
  std::thread server([listener] {
    const int c = accept(listener, nullptr, nullptr);
    if (c < 0) return;
    std::string in;
    char buf[4096];
    while (in.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
    send(c, head.data(), head.size(), MSG_NOSIGNAL);
    // The pace is what is tested: each byte comes after its own wait.
    for (int i = 0; i < 10 && send(c, "x", 1, MSG_NOSIGNAL) == 1; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    }
    close(c);
  });
  TransportSettings settings;
  settings.socketTimeout = 3;
  Transport t(settings);
  auto reply = Send(t, "GET", "http://127.0.0.1:" + std::to_string(port) + "/b/k");
  ASSERT_TRUE(reply.has_value()) << reply.error().Message();
  auto body = ReadAll(*reply->body, 1024);
  reply->body.reset();
  server.join();
  close(listener);
  ASSERT_FALSE(body.has_value());
  EXPECT_EQ(body.error().Fault(), TransportFault::Timeout) << body.error().Message();
  EXPECT_TRUE(body.error().Message().starts_with("Operation too slow")) << body.error().Message();
}

// Replies that must fail, where (Send or reading the body) and with what
// fault; none hands a body out as if it were whole.
TEST(TransportWire, BrokenRepliesFailAsTransportFaults) {
  enum class Stage { Send, Body, Either };
  TransportSettings quickHead;
  quickHead.headerTimeout = 1;
  TransportSettings quickStall;
  quickStall.socketTimeout = 1;
  std::string hugeHead = "HTTP/1.1 200 OK\r\n";
  while (hugeHead.size() <= (1u << 20) + 4096) hugeHead += "x-amz-meta-filler: " + std::string(60, 'f') + "\r\n";
  hugeHead += "Content-Length: 2\r\n\r\nok";
  struct Case {
    const char* name;
    std::string reply;
    Then then;
    TransportSettings settings;
    Stage stage;
    std::optional<TransportFault> fault;  // checked when given
  } cases[] = {
      {"closed before any byte", "", Then::Close, {}, Stage::Send, TransportFault::Cut},
      {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", Then::Close, {}, Stage::Send, TransportFault::Cut},
      // libcurl stops at its own bound on a reply head (300 kB) and names it
      // Cut; the transport's own sockets at theirs (256 KiB), TooLarge.
      {"a head over 1 MiB", hugeHead, Then::Close, {}, Stage::Either, std::nullopt},
      {"not HTTP", "SSH-2.0-OpenSSH_9.6\r\n\r\n", Then::Close, {}, Stage::Either, std::nullopt},
      {"Content-Length not a number", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nok", Then::Close, {},
       Stage::Either, std::nullopt},
      {"Content-Length negative", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nok", Then::Close, {}, Stage::Either,
       std::nullopt},
      {"no head within the header timeout", "", Then::Hold, quickHead, Stage::Send, TransportFault::Timeout},
      {"a stall inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", Then::Hold, quickStall,
       Stage::Body, TransportFault::Timeout},
  };
  // Plain requests go over the transport's own sockets; asking for
  // compressed replies puts them on libcurl.
  for (const bool viaLibcurl : {false, true}) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(viaLibcurl ? "libcurl: " : "own sockets: ") + c.name);
    ScriptedServer server({{c.reply, c.then}});
    TransportSettings settings = c.settings;
    settings.enableCompression = viaLibcurl;
    Transport t(settings);
    const auto start = std::chrono::steady_clock::now();
    const Outcome got = GetWhole(t, server.url());
    ASSERT_TRUE(got.error.has_value()) << "a body of " << got.bodySize << " bytes";
    const Error* error = &*got.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    if (c.stage == Stage::Send) {
      EXPECT_FALSE(got.sent) << "failed only in the body";
    }
    if (c.stage == Stage::Body) {
      EXPECT_TRUE(got.sent) << error->Message();
    }
    EXPECT_EQ(error->Kind(), ErrorKind::Transport) << error->Message();
    if (c.fault) {
      EXPECT_EQ(error->Fault(), *c.fault) << error->Message();
    }
  }
  }
}

// A head cut by the close is a cut reply, which the pipeline sends again,
// not a failure without a reason; a reply naming two lengths is no reply,
// not the body of the last one as if it were whole.
TEST(TransportWire, AmbiguousOrCutHeadsAreNotTakenAsReplies) {
  struct Case {
    const char* name;
    std::string reply;
    std::optional<TransportFault> fault;  // checked when given
  } cases[] = {
      {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", TransportFault::Cut},
      {"two differing Content-Lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 7\r\n\r\nokokoko",
       std::nullopt},
  };
  for (const bool viaLibcurl : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(viaLibcurl ? "libcurl: " : "own sockets: ") + c.name);
      ScriptedServer server({{c.reply, Then::Close}});
      TransportSettings settings;
      settings.enableCompression = viaLibcurl;
      Transport t(settings);
      const Outcome got = GetWhole(t, server.url());
      ASSERT_TRUE(got.error.has_value()) << "a body of " << got.bodySize << " bytes";
      const Error* error = &*got.error;
      EXPECT_EQ(error->Kind(), ErrorKind::Transport) << error->Message();
      EXPECT_NE(error->Message(), "No error");
      if (c.fault) {
        EXPECT_EQ(error->Fault(), *c.fault) << error->Message();
      }
    }
  }
}

// The request head as the server reads it: the request line, Host, then the
// caller's headers in the map's order and spelling, nothing added.
TEST(TransportWire, TheRequestHeadOnTheWire) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
  struct Case {
    const char* name;
    std::string method;
    std::string target;
    HeaderMap headers;
    std::string wire;  // with HOST for the server's address
  } cases[] = {
      {"no headers", "GET", "/b/k", {}, "GET /b/k HTTP/1.1\r\nHost: HOST\r\n\r\n"},
      {"headers in the map's order",
       "GET",
       "/b/k?versionId=1&x=a%2Fb",
       {{"X-Amz-Date", {"20260101T000000Z"}}, {"Range", {"bytes=0-9"}}, {"x-amz-meta-a", {"1", "2"}}},
       "GET /b/k?versionId=1&x=a%2Fb HTTP/1.1\r\nHost: HOST\r\nRange: bytes=0-9\r\nX-Amz-Date: 20260101T000000Z\r\n"
       "x-amz-meta-a: 1\r\nx-amz-meta-a: 2\r\n\r\n"},
      {"an empty value", "GET", "/b/k", {{"x-amz-empty", {""}}}, "GET /b/k HTTP/1.1\r\nHost: HOST\r\nx-amz-empty:\r\n\r\n"},
      {"the caller's Host", "GET", "/k", {{"A-First", {"1"}}, {"Host", {"b.vlt.example"}}, {"z", {"2"}}},
       "GET /k HTTP/1.1\r\nHost: b.vlt.example\r\nA-First: 1\r\nz: 2\r\n\r\n"},
      {"the caller's User-Agent", "HEAD", "/b/k", {{"User-Agent", {"orvex-test/1"}}},
       "HEAD /b/k HTTP/1.1\r\nHost: HOST\r\nUser-Agent: orvex-test/1\r\n\r\n"},
      {"HEAD with headers", "HEAD", "/b/k", {{"If-Match", {"\"e\""}}},
       "HEAD /b/k HTTP/1.1\r\nHost: HOST\r\nIf-Match: \"e\"\r\n\r\n"},
  };
  std::vector<ScriptedServer::Step> script(std::size(cases), {ok});
  ScriptedServer server(script);
  Transport t(TransportSettings{});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = server.seen().size();
    {
      auto reply = Send(t, c.method, server.url(c.target), c.headers);
      ASSERT_TRUE(reply.has_value()) << reply.error().Message();
      ASSERT_TRUE(ReadAll(*reply->body, 16).has_value());
    }
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), before + 1);
    std::string want = c.wire;
    if (auto at = want.find("HOST"); at != std::string::npos) want.replace(at, 4, server.hostPort());
    EXPECT_EQ(seen.back().bytes, want);
  }
}

// A body handed out in pieces, framed by its length or by chunks, arrives
// whole and in order; a refused piece stops it, and the transport carries
// the next request all the same.
TEST(TransportWire, PiecesOfALargeBodyAndTheRequestAfterThem) {
  std::string large(3u << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (size_t at = 0, n = 1; at < large.size(); at += n, n = n * 3 + 1) {
    n = std::min(n, large.size() - at);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    chunked.append(size).append(large, at, n).append("\r\n");
  }
  chunked += "0\r\n\r\n";
  const std::string framed = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(large.size()) + "\r\n\r\n" + large;
  struct Case {
    const char* name;
    std::string reply;
    bool stopAfterFirst;
  } cases[] = {
      {"length, whole", framed, false},
      {"chunked, whole", chunked, false},
      {"length, refused", framed, true},
      {"chunked, refused", chunked, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server({{c.reply}, kNext});
    Transport t(TransportSettings{});
    {
      auto reply = Send(t, "GET", server.url());
      ASSERT_TRUE(reply.has_value()) << reply.error().Message();
      std::string got;
      size_t pieces = 0;
      auto read = reply->body->ReadPieces([&](std::string_view piece) {
        ++pieces;
        got.append(piece);
        return !c.stopAfterFirst;
      });
      ASSERT_TRUE(read.has_value()) << read.error().Message();
      if (c.stopAfterFirst) {
        EXPECT_EQ(pieces, 1u);
        EXPECT_TRUE(got == large.substr(0, got.size()));
        reply->body->Close();
      } else {
        EXPECT_EQ(got.size(), large.size());
        EXPECT_TRUE(got == large);
      }
    }
    ExpectNextReply(t, server);
  }
}

}  // namespace
}  // namespace orvex::vltclient
