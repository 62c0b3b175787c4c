#include "vltclient/plain_exchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "common/run_mode.h"
#include "common/text.h"
#include "util/curl_reply_head.h"
#include "vltclient/plain_framing.h"

namespace orvex::vltclient::plain {

namespace {

// A reply is received into this much room: a large body a quarter of a
// megabyte a receive (the libcurl path's size, see transport.cc), a small
// reply touching only the pages it fills. The whole head of a reply must fit.
constexpr size_t kBuffer = 256u << 10;
constexpr size_t kPage = 4096;

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int secondsOr60(int s) { return s > 0 ? s : 60; }

std::string systemText(int err) {
  char text[128];
  return strerror_r(err, text, sizeof text);
}

Error tooSlow(int seconds) {
  return Error::Transport("Operation too slow. Less than 1 bytes/sec transferred the last " + std::to_string(seconds) +
                              " seconds",
                          TransportFault::Timeout);
}

Error recvFailure(int err) { return Error::Transport("Recv failure: " + systemText(err), TransportFault::Cut); }

bool setReceiveTimeout(Connection& c, int ms) {
  if (c.receiveTimeoutMs == ms) return true;
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  if (setsockopt(c.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return false;
  c.receiveTimeoutMs = ms;
  return true;
}

// A new connection to `t`, blocking from here on, its waits bounded by the
// socket time-out.
Result<std::unique_ptr<Connection>> connectTo(const Target& t, const TransportSettings& settings) {
  const int64_t start = nowMs();
  auto failed = [&](std::string_view why, TransportFault fault) {
    return Fail(Error::Transport("Failed to connect to " + t.address + " port " + std::to_string(t.port) + " after " +
                                     std::to_string(nowMs() - start) + " ms: " + std::string(why),
                                 fault));
  };
  sockaddr_storage addr{};
  socklen_t addrLen = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
  if (inet_pton(AF_INET, t.address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(t.port);
    addrLen = sizeof *v4;
  } else if (inet_pton(AF_INET6, t.address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(t.port);
    addrLen = sizeof *v6;
  } else {
    return FailClient("not an address: " + t.address);
  }
  auto c = std::make_unique<Connection>();
  c->key = t.key;
  c->fd = socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (c->fd < 0) return failed(systemText(errno), TransportFault::Connect);
  const int one = 1;
  setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(c->fd, reinterpret_cast<sockaddr*>(&addr), addrLen) != 0) {
    if (errno != EINPROGRESS) return failed("Couldn't connect to server", TransportFault::Connect);
    const int64_t deadline = start + int64_t{secondsOr60(settings.connectTimeout)} * 1000;
    pollfd p{c->fd, POLLOUT, 0};
    int ready = 0;
    while ((ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(0, deadline - nowMs())))) < 0 && errno == EINTR) {
    }
    if (ready == 0) {
      return Fail(Error::Transport("Connection timed out after " + std::to_string(nowMs() - start) + " milliseconds",
                                   TransportFault::Timeout));
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (ready < 0 || getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      return failed("Couldn't connect to server", TransportFault::Connect);
    }
  }
  const int flags = fcntl(c->fd, F_GETFL);
  const int stallMs = secondsOr60(settings.socketTimeout) * 1000;
  timeval tv{stallMs / 1000, 0};
  if (flags < 0 || fcntl(c->fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      setsockopt(c->fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0 || !setReceiveTimeout(*c, stallMs)) {
    return failed(systemText(errno), TransportFault::Connect);
  }
  // On a page boundary: the kernel copies into a buffer that starts on one
  // at about twice the speed of one 16 bytes into a page, as an allocation
  // of this size does (a 2 GiB upload: 2.3 against 1.4 s of system time).
  c->storage = std::make_unique_for_overwrite<char[]>(kBuffer + kPage);
  c->buf = c->storage.get() + (-reinterpret_cast<uintptr_t>(c->storage.get()) & (kPage - 1));
  return c;
}

// Receives into the free room after the unread bytes, moving them to the
// front first when the room is gone. 0: closed; -1 with errno.
ssize_t receive(Connection& c) {
  if (c.begin == c.end) {
    c.begin = c.end = 0;
  } else if (c.end == kBuffer && c.begin > 0) {
    std::memmove(c.buf, c.buf + c.begin, c.end - c.begin);
    c.end -= c.begin;
    c.begin = 0;
  }
  ssize_t n;
  while ((n = recv(c.fd, c.buf + c.end, kBuffer - c.end, 0)) < 0 && errno == EINTR) {
  }
  if (n > 0) c.end += static_cast<size_t>(n);
  return n;
}

// A request's body: `length` bytes read from `body` (-1: none).
struct Outgoing {
  BodyReader* body;
  int64_t length;
  int stallSeconds;
};

// How sending went: whole, or stopped by a reply that came first, or broken
// with the system's error.
struct SendOutcome {
  bool early = false;
  int broken = 0;
};

// The most of a body read at a time: what libcurl asks the reader for on
// the other path (its default, or 128 KiB for a larger body).
size_t bodyPieceOf(int64_t length) {
  constexpr int64_t kDefault = 64 << 10, kLarge = 128 << 10;
  return static_cast<size_t>(length > kDefault ? std::min(length, kLarge) : kDefault);
}

// Sends the head and the body, read piece by piece into the connection's
// buffer, a small body in one send with its head. Waits only when the
// socket is full, and stops when the service answers before it has taken
// everything.
Result<SendOutcome> sendRequest(Connection& c, const Outgoing& out, int64_t& bodyRead) {
  const size_t piece = bodyPieceOf(out.length);
  size_t headAt = 0, at = 0, end = 0;
  int64_t left = std::max<int64_t>(out.length, 0);
  c.begin = c.end = 0;
  while (headAt < c.head.size() || at < end || left > 0) {
    if (at == end && left > 0) {
      auto got = out.body->Read(c.buf, static_cast<size_t>(std::min<int64_t>(left, int64_t(piece))));
      if (!got) return Fail(got.error());
      if (*got == 0) {
        return Fail(Error::Transport("the request body ended " + std::to_string(left) + " bytes short of its length"));
      }
      at = 0;
      end = *got;
      left -= static_cast<int64_t>(*got);
      bodyRead += static_cast<int64_t>(*got);
    }
    iovec io[2];
    msghdr m{};
    m.msg_iov = io;
    if (headAt < c.head.size()) io[m.msg_iovlen++] = {c.head.data() + headAt, c.head.size() - headAt};
    if (at < end) io[m.msg_iovlen++] = {c.buf + at, end - at};
    const ssize_t n = sendmsg(c.fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{c.fd, POLLOUT | POLLIN, 0};
      int ready = 0;
      while ((ready = poll(&p, 1, out.stallSeconds * 1000)) < 0 && errno == EINTR) {
      }
      if (ready == 0) return Fail(tooSlow(out.stallSeconds));
      if (ready < 0) return SendOutcome{false, errno};
      if (p.revents & POLLIN) return SendOutcome{true, 0};
      continue;
    }
    if (n < 0) return SendOutcome{false, errno};
    size_t sent = static_cast<size_t>(n);
    const size_t fromHead = std::min(sent, c.head.size() - headAt);
    headAt += fromHead;
    at += sent - fromHead;
  }
  return SendOutcome{};
}

// What reading the head came to.
struct Head {
  bool nothing = false;  // the connection ended before the first byte of a reply
  std::string proto;
};

// One line of the head into the reply, as the libcurl path's header callback
// takes it.
void takeLine(const util::ReplyHeadLine& line, HttpReply& reply) {
  if (line.kind == util::ReplyHeadLine::Kind::Status) {
    reply.headers.clear();
    reply.statusCode = line.code;
    reply.status = std::string(line.codeText);
    if (!line.reason.empty()) reply.status.append(" ").append(line.reason);
  } else if (line.kind == util::ReplyHeadLine::Kind::Field) {
    auto at = reply.headers.emplace(std::piecewise_construct, std::forward_as_tuple(line.name), std::tuple<>());
    at.first->second.emplace_back(line.value);
  }
}

// Reads the reply's head (1xx blocks and the final one) into `reply`.
Result<Head> readHead(Connection& c, const TransportSettings& settings, int64_t sentAt, HttpReply& reply) {
  const int headerMs = secondsOr60(settings.headerTimeout) * 1000;
  const int stallMs = secondsOr60(settings.socketTimeout) * 1000;
  // Waits are bounded by the shorter of the two; the header time-out is
  // measured from the request's sending and checked after every receive.
  if (!setReceiveTimeout(c, std::min(headerMs, stallMs))) return Fail(recvFailure(errno));
  util::ReplyHeadReader reader;
  Head head;
  size_t received = 0;
  bool first = true;
  while (true) {
    while (c.begin < c.end) {
      const char* from = c.buf + c.begin;
      const void* nl = std::memchr(from, '\n', c.end - c.begin);
      if (nl == nullptr) break;
      const size_t len = static_cast<const char*>(nl) - from + 1;
      std::string_view text(from, len);
      c.begin += len;
      if (first && !text.starts_with("HTTP/1.")) {
        return Fail(Error::Transport("the reply is not HTTP/1.x", TransportFault::Other));
      }
      const util::ReplyHeadLine line = reader.Read(text);
      if (line.kind == util::ReplyHeadLine::Kind::Status) {
        if (line.code < 100 || line.code > 999 || line.codeText.size() != 3) {
          return Fail(Error::Transport("the reply's status line is malformed", TransportFault::Other));
        }
        head.proto = std::string(line.proto);
      }
      first = false;
      takeLine(line, reply);
      if (reader.Done()) {
        if (!setReceiveTimeout(c, stallMs)) return Fail(recvFailure(errno));
        return head;
      }
    }
    if (c.end - c.begin == kBuffer || received > kBuffer) {
      return Fail(Error::Transport("reply headers larger than " + std::to_string(kBuffer) + " bytes",
                                   TransportFault::TooLarge));
    }
    const ssize_t n = receive(c);
    if (n > 0) {
      received += static_cast<size_t>(n);
      if (nowMs() - sentAt > headerMs && !reader.Done()) {
        return Fail(Error::Transport("timeout awaiting response headers", TransportFault::Timeout));
      }
      continue;
    }
    const int err = n == 0 ? 0 : errno;
    if (received == 0 && (n == 0 || err == ECONNRESET)) {
      head.nothing = true;
      return head;
    }
    if (n == 0) return Fail(Error::Transport("the connection closed inside the reply's headers", TransportFault::Cut));
    if (err == EAGAIN || err == EWOULDBLOCK) {
      if (nowMs() - sentAt >= headerMs || headerMs <= stallMs) {
        return Fail(Error::Transport("timeout awaiting response headers", TransportFault::Timeout));
      }
      return Fail(tooSlow(stallMs / 1000));
    }
    return Fail(recvFailure(err));
  }
}

// The connection may carry another exchange after this reply.
bool keepsAlive(const Head& head, const HttpReply& reply) {
  bool close = false, keep = false;
  for (const auto& [name, values] : reply.headers) {
    if (!common::EqualFold(name, "connection")) continue;
    for (const auto& v : values) {
      for (std::string_view token : common::Split(v, ',')) {
        token = common::TrimChars(token, " \t");
        if (common::EqualFold(token, "close")) close = true;
        if (common::EqualFold(token, "keep-alive")) keep = true;
      }
    }
  }
  if (close) return false;
  return head.proto == "HTTP/1.1" || keep;
}

// A reply body read from its connection as the caller asks; at its end the
// connection goes back to the pool when it can carry another exchange.
class PlainReplyBody : public BodyReader {
 public:
  PlainReplyBody(std::shared_ptr<ConnectionPool> pool, std::unique_ptr<Connection> c, BodyFraming framing,
                 bool reusable, int stallSeconds)
      : pool_(std::move(pool)), c_(std::move(c)), framing_(framing), reusable_(reusable), stallSeconds_(stallSeconds) {
    if (framing_.Done()) finish();
  }
  ~PlainReplyBody() override { Close(); }

  Result<size_t> Read(char* out, size_t n) override {
    if (pending_.empty()) {
      if (auto more = fill(); !more) return Fail(more.error());
    }
    const size_t k = std::min(n, pending_.size());
    if (k == 0) return size_t{0};
    std::memcpy(out, pending_.data(), k);
    pending_.remove_prefix(k);
    return k;
  }

  Result<void> ReadPieces(const std::function<bool(std::string_view)>& take) override {
    while (true) {
      if (pending_.empty()) {
        if (auto more = fill(); !more) return Fail(more.error());
        if (pending_.empty()) return {};
      }
      const std::string_view piece = std::exchange(pending_, {});
      if (!take(piece)) return {};
    }
  }

  // A body read to its last byte frees its connection for the next exchange
  // even when the end was not asked for; any other is closed with it.
  void Close() override {
    if (framing_.Done() && pending_.empty() && !error_) finish();
    c_.reset();
    if (!framing_.Done() && !error_) error_ = Error::Client("the reply body was closed before its end");
  }
  // The request's body did not all go: the reply's body is refused.
  void refuse() {
    c_.reset();
    error_ = Error::Transport("the reply came before the request body was sent");
  }

 private:
  // The next run of body bytes into pending_; pending_ stays empty at the end.
  Result<void> fill() {
    if (error_) return Fail(*error_);
    while (c_ && !framing_.Done()) {
      auto step = framing_.Next(std::string_view(c_->buf + c_->begin, c_->end - c_->begin));
      if (!step) return failWith(step.error());
      c_->begin += step->used;
      if (!step->data.empty()) {
        // Handed out from the connection's buffer: the connection goes back
        // only once they have been taken, on the next call.
        pending_ = step->data;
        return {};
      }
      if (framing_.Done()) break;
      if (step->used > 0) continue;
      if (c_->begin == 0 && c_->end == kBuffer) return failWith(Error::Transport("a chunk line of the reply is too long"));
      const ssize_t n = receive(*c_);
      if (n > 0) {
        if (auto pace = keptPace(static_cast<size_t>(n)); !pace) return failWith(pace.error());
        continue;
      }
      if (n == 0) {
        reusable_ = false;
        if (auto end = framing_.AtClose(); !end) return failWith(end.error());
        break;
      }
      const int err = errno;
      return failWith(err == EAGAIN || err == EWOULDBLOCK ? tooSlow(stallSeconds_) : recvFailure(err));
    }
    finish();
    return {};
  }

  // The reply keeps at least a byte a second over each stretch of the stall
  // time-out, as libcurl's low-speed limit asks of the transfers it carries:
  // a trickle is as stalled as silence, which the socket's time-out ends.
  Result<void> keptPace(size_t received) {
    windowBytes_ += received;
    const int64_t now = nowMs();
    if (now - windowStart_ < int64_t{stallSeconds_} * 1000) return {};
    if (windowBytes_ < static_cast<uint64_t>(stallSeconds_)) return Fail(tooSlow(stallSeconds_));
    windowStart_ = now;
    windowBytes_ = 0;
    return {};
  }

  Result<void> failWith(Error e) {
    error_ = e;
    c_.reset();
    return Fail(std::move(e));
  }

  // The body has ended and nothing of it waits in the buffer: bytes past it,
  // or a close, keep the connection out of the pool.
  void finish() {
    if (!c_) return;
    if (reusable_ && c_->begin == c_->end) {
      c_->begin = c_->end = 0;
      pool_->giveBack(std::move(c_));
    }
    c_.reset();
  }

  std::shared_ptr<ConnectionPool> pool_;
  std::unique_ptr<Connection> c_;  // until the end, a failure or Close
  BodyFraming framing_;
  bool reusable_;
  int stallSeconds_;
  int64_t windowStart_ = nowMs();
  uint64_t windowBytes_ = 0;
  std::string_view pending_;  // body bytes in the connection's buffer not yet handed out
  std::optional<Error> error_;
};

// An idle connection of the pool that has heard nothing since its last
// reply: one the service closed, or answered on unasked (a "408" before
// closing an idle connection), would hand that to the next request.
std::unique_ptr<Connection> takeQuiet(ConnectionPool& pool, std::string_view key) {
  while (auto c = pool.take(key)) {
    char byte;
    if (recv(c->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return c;
  }
  return nullptr;
}

}  // namespace

Connection::~Connection() {
  if (fd >= 0) ::close(fd);
}

std::unique_ptr<Connection> ConnectionPool::take(std::string_view key) {
  std::vector<std::unique_ptr<Connection>> stale;
  std::lock_guard lock(mu_);
  const int64_t now = nowMs();
  std::unique_ptr<Connection> found;
  // The calling thread's own first: its buffer and socket stay with the core
  // and the allocator arena that touched them.
  const auto me = std::this_thread::get_id();
  for (int pass = 0; pass < 2 && !found; ++pass) {
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
      if (*it == nullptr || (*it)->key != key || (pass == 0 && (*it)->user != me)) continue;
      if (idleTimeoutMs_ > 0 && now - (*it)->idleSinceMs > idleTimeoutMs_) {
        stale.push_back(std::move(*it));
        continue;
      }
      found = std::move(*it);
      break;
    }
  }
  std::erase(idle_, nullptr);
  if (found) found->user = me;
  return found;
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> c) {
  std::unique_ptr<Connection> drop;
  std::lock_guard lock(mu_);
  if (closed_ || !keepAlive_ || idle_.size() >= maxIdle_) {
    drop = std::move(c);
    return;
  }
  c->idleSinceMs = nowMs();
  idle_.push_back(std::move(c));
}

void ConnectionPool::closeIdle() {
  std::vector<std::unique_ptr<Connection>> drop;
  std::lock_guard lock(mu_);
  drop.swap(idle_);
}

void ConnectionPool::close() {
  std::vector<std::unique_ptr<Connection>> drop;
  std::lock_guard lock(mu_);
  closed_ = true;
  drop.swap(idle_);
}

bool Carries(const HttpRequest& request) {
  if (request.body != nullptr && (request.contentLength < 0 || request.method == "GET" || request.method == "HEAD")) {
    return false;
  }
  for (const auto& [name, values] : request.headers) {
    const bool asks = common::EqualFold(name, "expect") || common::EqualFold(name, "transfer-encoding");
    if (asks && std::any_of(values.begin(), values.end(), [](const std::string& v) { return !v.empty(); })) {
      return false;
    }
  }
  return true;
}

Result<HttpReply> Exchange(const TransportSettings& settings, const std::shared_ptr<ConnectionPool>& pool,
                           const HttpRequest& request, const Target& target) {
  const bool sendsBody =
      request.method != "HEAD" && (request.body != nullptr || request.method == "PUT" || request.method == "POST");
  const Outgoing out{request.body, !sendsBody ? -1 : request.body == nullptr ? 0 : request.contentLength,
                     secondsOr60(settings.socketTimeout)};
  bool awaitedRan = false;
  // A kept-alive connection the service has closed meanwhile fails before a
  // byte of the reply: the request goes once more on a new one, when its
  // body has not been read or can start over.
  auto sendsAgain = [&](bool reused, int64_t bodyRead) {
    if (!reused) return false;
    if (bodyRead == 0) return true;
    return request.body->Rewindable() && request.body->Rewind().has_value();
  };
  for (int attempt = 0;; ++attempt) {
    std::unique_ptr<Connection> c = attempt == 0 ? takeQuiet(*pool, target.key) : nullptr;
    const bool reused = c != nullptr;
    HttpReply reply;
    if (!c) {
      const int64_t start = nowMs();
      auto made = connectTo(target, settings);
      if (!made) return Fail(made.error());
      c = std::move(*made);
      reply.connectMs = nowMs() - start;
    }
    c->user = std::this_thread::get_id();
    WriteRequestHead(request.method, target, request.headers, out.length, c->head);
    int64_t bodyRead = 0;
    auto sent = sendRequest(*c, out, bodyRead);
    if (!sent) return Fail(sent.error());
    if (sent->broken != 0) {
      if (sendsAgain(reused, bodyRead)) continue;
      return Fail(Error::Transport("Send failure: " + systemText(sent->broken)));
    }
    const int64_t sentAt = nowMs();
    if (request.whileAwaitingReply && !std::exchange(awaitedRan, true)) request.whileAwaitingReply();
    auto head = readHead(*c, settings, sentAt, reply);
    if (!head) return Fail(head.error());
    if (head->nothing) {
      if (sendsAgain(reused, bodyRead)) continue;
      return Fail(Error::Transport("Empty reply from server", TransportFault::Cut));
    }
    auto framing = BodyFraming::Of(request.method, reply.statusCode, reply.headers);
    if (!framing) return Fail(framing.error());
    const bool reusable =
        !sent->early && !framing->closesAfter() && !settings.disableKeepAlive && keepsAlive(*head, reply);
    auto body = std::make_unique<PlainReplyBody>(pool, std::move(c), *framing, reusable, out.stallSeconds);
    // A reply that came before the whole body is no answer to the request
    // (a success would have taken part of an object): its head is the
    // caller's, its body fails, and the connection ends with it, as on
    // libcurl's path.
    if (sent->early) body->refuse();
    reply.body = std::move(body);
    return reply;
  }
}

}  // namespace orvex::vltclient::plain
