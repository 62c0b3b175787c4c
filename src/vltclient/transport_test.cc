#include "vltclient/transport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "common/loopback_listener.h"

namespace orvex::vltclient {
namespace {

// A body far larger than the socket buffers, made as it is read; it counts
// the reads made after the test has let go of it.
class LargeBody : public BodyReader {
 public:
  static constexpr int64_t kSize = 256ll << 20;
  Result<size_t> Read(char* buf, size_t n) override {
    if (released) ++readsAfterRelease;
    size_t k = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), kSize - sent_));
    std::memset(buf, 'x', k);
    sent_ += static_cast<int64_t>(k);
    return k;
  }
  Result<int64_t> Length() const override { return kSize - sent_; }
  std::atomic<bool> released{false};
  std::atomic<int> readsAfterRelease{0};

 private:
  int64_t sent_ = 0;
};

// A one-request service. Answering early, it answers as soon as the
// request's head has arrived, then reads (and drops) the rest of its body
// once let go; else it answers only once let go.
class OneAnswer {
 public:
  explicit OneAnswer(bool early) : early_(early) {
    fd_ = testing_support::ListenOnLoopback(1, port_);
    thread_ = std::thread([this, go = letGo_.get_future()]() mutable { serve(std::move(go)); });
  }
  ~OneAnswer() {
    if (!goneOn_) letGo();
    thread_.join();
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/b/k"; }
  void letGo() {
    goneOn_ = true;
    letGo_.set_value();
  }
  std::promise<void> headArrived;

 private:
  void serve(std::future<void> go) {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string head;
    char buf[65536];
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    headArrived.set_value();
    const std::string reply = "HTTP/1.1 200 OK\r\nx-amz-request-id: early\r\nContent-Length: 2\r\n\r\nok";
    if (!early_) go.wait();
    send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    if (early_) go.wait();
    while (recv(c, buf, sizeof buf, 0) > 0) {
    }
    close(c);
  }

  bool early_;
  int fd_ = -1;
  int port_ = 0;
  std::promise<void> letGo_;
  bool goneOn_ = false;
  std::thread thread_;
};

// The reply may come before the whole body has gone: once Send has returned,
// the caller's body is never read again (reading it kept a pointer to a body
// that was gone, and crashed).
TEST(Transport, NeverReadsTheBodyAfterTheReplyHasBeenHandedOut) {
  OneAnswer service(true);
  Transport t(TransportSettings{});
  LargeBody body;
  HttpRequest req;
  req.method = "PUT";
  req.url = service.url();
  req.body = &body;
  req.contentLength = LargeBody::kSize;
  auto reply = t.Send(req);
  ASSERT_TRUE(reply.has_value()) << reply.error().Message();
  EXPECT_EQ(reply->statusCode, 200);
  EXPECT_EQ(reply->headers["x-amz-request-id"], std::vector<std::string>{"early"});
  body.released = true;
  service.letGo();
  auto rest = ReadAll(*reply->body, 1024);
  EXPECT_EQ(body.readsAfterRelease, 0);
  ASSERT_FALSE(rest.has_value());
  EXPECT_EQ(rest.error().Message(), "the reply came before the request body was sent");
}

// The caller's work runs once, on its own thread, while the service holds
// the request: the reply the service sends only after the work has begun
// is still the one Send returns.
TEST(Transport, RunsTheCallersWorkOnceWhileTheReplyIsAwaited) {
  OneAnswer service(false);
  Transport t(TransportSettings{});
  HttpRequest req;
  req.method = "GET";
  req.url = service.url();
  int runs = 0;
  std::thread::id ranOn;
  bool headWasThere = false;
  auto arrived = service.headArrived.get_future();
  req.whileAwaitingReply = [&] {
    ++runs;
    ranOn = std::this_thread::get_id();
    headWasThere = arrived.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    service.letGo();
  };
  auto reply = t.Send(req);
  ASSERT_TRUE(reply.has_value()) << reply.error().Message();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(headWasThere);
  EXPECT_EQ(reply->statusCode, 200);
  auto body = ReadAll(*reply->body, 1024);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(*body, "ok");
  EXPECT_EQ(runs, 1);
}

TEST(Transport, RefusesBeforeSending) {
  Transport t(TransportSettings{});
  struct Case {
    std::string url;
    HeaderMap headers;
    std::string error;
  } cases[] = {
      {"http://127.0.0.1:1/k", {{"X-Amz-Meta-A", {"a\r\nInjected: yes"}}}, "invalid header field: X-Amz-Meta-A"},
      {"http://127.0.0.1:1/k", {{"Bad\nName", {"v"}}}, "invalid header field: Bad\nName"},
      {"file:///etc/passwd", {}, "unsupported protocol scheme in file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    HttpRequest req;
    req.method = "GET";
    req.url = c.url;
    req.headers = c.headers;
    auto r = t.Send(req);
    ASSERT_FALSE(r.has_value()) << c.url;
    EXPECT_EQ(r.error().Kind(), ErrorKind::Client);
    EXPECT_EQ(r.error().Message(), c.error);
  }
}

// A one-request service that answers `reply` as it stands and closes.
class CannedAnswer {
 public:
  explicit CannedAnswer(std::string reply) : reply_(std::move(reply)) {
    fd_ = testing_support::ListenOnLoopback(1, port_);
    thread_ = std::thread([this] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      // What the connection takes at once is there before the reply is
      // read: `queued` tells so, and the rest follows as it is read.
      size_t at = 0;
      while (at < reply_.size()) {
        ssize_t n = send(c, reply_.data() + at, reply_.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      queued.set_value();
      if (at < reply_.size()) send(c, reply_.data() + at, reply_.size() - at, MSG_NOSIGNAL);
      close(c);
    });
  }
  ~CannedAnswer() {
    thread_.join();
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/b"; }
  std::promise<void> queued;

 private:
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// One GET of the canned answer, through a transport of its own.
Result<HttpReply> GetCanned(const CannedAnswer& service, bool compression) {
  TransportSettings settings;
  settings.enableCompression = compression;
  Transport t(settings);
  HttpRequest req;
  req.method = "GET";
  req.url = service.url();
  return t.Send(req);
}

// Reply headers keep the names as sent: a name repeated in the same case
// gathers its values in the order they came; another case is another name.
// Only the final block of a reply counts.
TEST(Transport, ReplyHeadersKeepTheirNamesAndTheOrderOfValues) {
  CannedAnswer service(
      "HTTP/1.1 100 Continue\r\nx-amz-meta-a: early\r\n\r\n"
      "HTTP/1.1 200 OK\r\nx-amz-meta-a: 1\r\nX-Amz-Meta-A: 3\r\nx-amz-meta-a: 2\r\n"
      "x-amz-request-id-that-is-long: a value longer than any short string\r\nEmpty:\r\n"
      "Content-Length: 2\r\n\r\nok");
  auto reply = GetCanned(service, false);
  ASSERT_TRUE(reply.has_value()) << reply.error().Message();
  EXPECT_EQ(reply->headers, (HeaderMap{{"Content-Length", {"2"}},
                                       {"Empty", {""}},
                                       {"X-Amz-Meta-A", {"3"}},
                                       {"x-amz-meta-a", {"1", "2"}},
                                       {"x-amz-request-id-that-is-long", {"a value longer than any short string"}}}));
  EXPECT_EQ(ReadAll(*reply->body, 16).value_or("?"), "ok");
}

// The connection closed inside the body is a cut reply, told apart from
// other faults so that the pipeline can send the request again.
TEST(Transport, ABodyEndedEarlyIsACutReply) {
  struct Case {
    const char* name;
    std::string reply;
  } cases[] = {
      {"shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<ListBucketResult>"},
      {"chunked without its last chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n12\r\n<ListBucketResult>\r\n"},
      {"chunked cut inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n<ListBucket"},
  };
  for (const auto& c : cases) {
    CannedAnswer service(c.reply);
    Transport t(TransportSettings{});
    HttpRequest req;
    req.method = "GET";
    req.url = service.url();
    auto reply = t.Send(req);
    ASSERT_TRUE(reply.has_value()) << c.name << ": " << reply.error().Message();
    auto body = ReadAll(*reply->body, 1024);
    ASSERT_FALSE(body.has_value()) << c.name;
    EXPECT_EQ(body.error().Kind(), ErrorKind::Transport) << c.name;
    EXPECT_EQ(body.error().Fault(), TransportFault::Cut) << c.name << ": " << body.error().Message();
  }
}

// A gzip head and the deflate bits after it: values go least significant
// bit first, Huffman codes most significant bit first. The trailer is left
// out: a reply made of it is refused long before it would be read.
class GzipBits {
 public:
  void put(uint32_t v, int n) {
    acc_ |= v << bits_;
    for (bits_ += n; bits_ >= 8; bits_ -= 8, acc_ >>= 8) out_.push_back(static_cast<char>(acc_ & 0xff));
  }
  void code(uint32_t c, int n) {
    for (int i = n - 1; i >= 0; --i) put((c >> i) & 1, 1);
  }
  std::string done() {
    if (bits_ > 0) put(0, 8 - bits_);
    return out_;
  }

 private:
  std::string out_{"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10};
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// A gzip stream of 1 + 258 * `matches` bytes of "a" in one deflate block of
// fixed codes, 13 bits for each 258 bytes: it inflates about 160 times.
std::string GzipOfRepeats(size_t matches) {
  GzipBits g;
  g.put(1, 1);              // the last block
  g.put(1, 2);              // of fixed codes
  g.code(0x30 + 'a', 8);    // the literal "a"
  for (size_t i = 0; i < matches; ++i) {
    g.code(0xc5, 8);        // length 258
    g.code(0, 5);           // distance 1
  }
  g.code(0, 7);             // end of block
  return g.done();
}

// The same in one block of dynamic codes, 2 bits for each 258 bytes: it
// inflates about 1,032 times, as far as deflate goes.
std::string DenseGzipOfRepeats(size_t matches) {
  GzipBits g;
  g.put(1, 1);   // the last block
  g.put(2, 2);   // of dynamic codes
  g.put(29, 5);  // 286 length codes
  g.put(0, 5);   // 1 distance code
  g.put(14, 4);  // 18 code length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
  for (int len : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}) g.put(static_cast<uint32_t>(len), 3);
  // Code length codes: 18 (a run of zeros) is "0", 1 is "10", 2 is "11".
  auto zeros = [&](int n) {
    g.code(0, 1);
    g.put(static_cast<uint32_t>(n - 11), 7);
  };
  zeros(97);      // 0 .. 96
  g.code(3, 2);   // "a": 2 bits
  zeros(138);     // 98 .. 235
  zeros(20);      // 236 .. 255
  g.code(3, 2);   // end of block: 2 bits
  zeros(28);      // 257 .. 284
  g.code(2, 2);   // length 258: 1 bit
  g.code(2, 2);   // distance 1: 1 bit
  g.code(2, 2);   // "a" is "10"
  for (size_t i = 0; i < matches; ++i) g.code(0, 2);  // length 258, distance 1
  g.code(3, 2);   // end of block
  return g.done();
}

std::string GzipReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// A compressed reply is inflated only as far as its bytes on the wire allow
// (at least 64 MiB), and only when compression was asked for.
TEST(Transport, ACompressedReplyInflatesOnlyToItsBound) {
  const std::string honest(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\xf1\xc9\x2c\x2e\x71\x2a\x4d\xce\x4e\x2d\x09\x4a\x2d"
      "\x2e\xcd\x29\xd1\xb7\x03\x00\xf1\xd2\x66\xf3\x13\x00\x00\x00",
      39);
  const std::string bomb = GzipOfRepeats(300000);  // 77 MB from 488 kB
  struct Case {
    const char* name;
    bool compression;
    std::string body;
    std::optional<std::string> read;  // the body read, or a refusal
  } cases[] = {
      {"honest gzip", true, honest, "<ListBucketResult/>"},
      {"gzip past the bound", true, bomb, std::nullopt},
      {"gzip not asked for, passed on as sent", false, bomb, bomb},
  };
  for (const auto& c : cases) {
    CannedAnswer service(GzipReply(c.body));
    auto reply = GetCanned(service, c.compression);
    ASSERT_TRUE(reply.has_value()) << c.name << ": " << reply.error().Message();
    auto body = ReadAll(*reply->body, size_t{1} << 30);
    if (c.read) {
      ASSERT_TRUE(body.has_value()) << c.name << ": " << body.error().Message();
      EXPECT_EQ(*body, *c.read) << c.name;
      continue;
    }
    ASSERT_FALSE(body.has_value()) << c.name;
    EXPECT_EQ(body.error().Kind(), ErrorKind::Transport) << c.name;
    EXPECT_EQ(body.error().Fault(), TransportFault::TooLarge) << c.name;
    EXPECT_EQ(body.error().Message(), "the decompressed reply exceeds 67108864 bytes") << c.name;
    reply->body->Close();
  }
}

// A compressed listing read whole meets its reader's bound however much of
// it came before it was read: read late, one receive of it inflated past
// what libcurl holds while the transfer is paused, and the refusal was
// libcurl giving up instead.
TEST(Transport, ACompressedReplyReadLateMeetsItsReadersBound) {
  CannedAnswer service(GzipReply(DenseGzipOfRepeats(800000)));  // 206 MB from 200 kB
  TransportSettings settings;
  settings.enableCompression = true;
  Transport t(settings);
  HttpRequest req;
  req.method = "GET";
  req.url = service.url();
  auto reply = t.Send(req);
  ASSERT_TRUE(reply.has_value()) << reply.error().Message();
  service.queued.get_future().wait();
  auto body = ReadAll(*reply->body, 16u << 20);
  ASSERT_FALSE(body.has_value());
  EXPECT_EQ(body.error().Kind(), ErrorKind::Client) << body.error().Message();
  EXPECT_EQ(body.error().Message(), "reply body larger than 16777216 bytes");
  reply->body->Close();
}

// A body handed out piece by piece straight from libcurl's buffer: every
// byte once and in order, after what a read took first; a refused piece
// stops it; a cut or inflated reply fails as a read would.
TEST(Transport, ABodyHandedOutInPiecesArrivesWholeAndInOrder) {
  std::string large(3u << 20, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(large.size()) + "\r\n\r\n" + large;
  struct Case {
    const char* name;
    std::string reply;
    bool compression = false;
    size_t readFirst = 0;          // bytes taken by Read before the pieces
    size_t stopAfter = SIZE_MAX;   // the piece count after which take refuses
    std::optional<TransportFault> fault;
    std::string want;              // what arrived, without a fault
  } cases[] = {
      {"whole", plain, false, 0, SIZE_MAX, std::nullopt, large},
      {"after a read", plain, false, 10, SIZE_MAX, std::nullopt, large},
      {"refused after one piece", plain, false, 0, 1, std::nullopt, ""},
      {"cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<ListBucketResult>", false, 0, SIZE_MAX,
       TransportFault::Cut, ""},
      {"inflated past its bound", GzipReply(GzipOfRepeats(300000)), true, 0, SIZE_MAX, TransportFault::TooLarge, ""},
  };
  for (const auto& c : cases) {
    CannedAnswer service(c.reply);
    auto reply = GetCanned(service, c.compression);
    ASSERT_TRUE(reply.has_value()) << c.name << ": " << reply.error().Message();
    std::string got(c.readFirst, '\0');
    if (c.readFirst > 0) {
      auto n = reply->body->Read(got.data(), c.readFirst);
      ASSERT_TRUE(n.has_value()) << c.name;
      got.resize(*n);
    }
    size_t pieces = 0;
    auto read = reply->body->ReadPieces([&](std::string_view piece) {
      EXPECT_LT(pieces, c.stopAfter) << c.name << ": a piece after the refusal";
      got.append(piece);
      return ++pieces < c.stopAfter;
    });
    reply->body->Close();
    if (c.fault) {
      ASSERT_FALSE(read.has_value()) << c.name;
      EXPECT_EQ(read.error().Fault(), *c.fault) << c.name << ": " << read.error().Message();
      continue;
    }
    ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error().Message();
    if (c.stopAfter != SIZE_MAX) {
      EXPECT_EQ(pieces, c.stopAfter) << c.name;
      EXPECT_EQ(got, large.substr(0, got.size())) << c.name;
      EXPECT_LT(got.size(), large.size()) << c.name;
      continue;
    }
    EXPECT_TRUE(got == c.want) << c.name << ": " << got.size() << " bytes";
  }
}

TEST(Transport, ConnectionRefusedIsATransportFault) {
  Transport t(TransportSettings{});
  HttpRequest req;
  req.method = "GET";
  req.url = "http://127.0.0.1:1/";
  auto r = t.Send(req);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Kind(), ErrorKind::Transport);
  EXPECT_EQ(r.error().Fault(), TransportFault::Connect);
}

}  // namespace
}  // namespace orvex::vltclient
