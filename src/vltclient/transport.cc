#include "vltclient/transport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "common/run_mode.h"
#include "common/text.h"
#include "util/inflate_limit.h"
#include "util/out_of_memory.h"
#include "vltclient/log.h"
#include "vltclient/text_util.h"
#include "util/curl_api.h"
#include "util/curl_reply_head.h"
#include "vltclient/plain_exchange.h"
#include "vltclient/transport_proxy.h"

namespace orvex::vltclient {

struct Transport::Slot {
  const util::CurlApi* api = nullptr;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::thread::id user;  // the thread that last sent through it
  // What the last request left on the handle beyond the transport's own
  // options: a request sets again only what differs, and trust roots, which
  // only a reset takes back to libcurl's defaults, mean a reset first.
  bool trustSet = false;
  std::optional<std::string> proxy;  // nothing: not set since the reset
  long receiveBuffer = 0;
  long sendBuffer = 0;
  // The request's header lines, each ended by NUL, and the list libcurl
  // reads them from: kept for the next request, so they cost no allocation
  // once grown.
  std::string lines;
  std::vector<size_t> starts;
  std::vector<curl_slist> list;
  ~Slot() {
    if (easy) api->easy_cleanup(easy);
    if (multi) api->multi_cleanup(multi);
  }
};

struct Transport::Pool {
  std::mutex mu;
  std::vector<std::unique_ptr<Slot>> idle;
  size_t maxIdle = 0;
  bool keepAlive = true;
  bool closed = false;

  void giveBack(std::unique_ptr<Slot> slot) {
    std::lock_guard lock(mu);
    if (closed || !keepAlive || idle.size() >= maxIdle) return;
    idle.push_back(std::move(slot));
  }
};

namespace {

// Reply bytes buffered before the transfer pauses, so a download holds as
// little per connection whatever its size.
constexpr size_t kPauseAbove = 64u << 10;

// libcurl's receive buffer for a reply body: its default of 16 KiB costs a
// receive, a poll and a callback per 16 KiB of a large object. Each receive
// also answers the sender with a window update: at 256 KiB a read frees
// enough of the socket's window that half as many go out as at 128 KiB,
// and each costs both ends a packet (a 2 GiB download in ten ranges on
// loopback: 47,000 packets sent at 128 KiB, 22,000 at 256 KiB, 39,000 at
// 192 KiB; 512 KiB gains little more). A small reply touches only the pages
// it fills.
constexpr long kReceiveBuffer = 256L << 10;
// The receive buffer when replies may come compressed. While a transfer is
// paused libcurl inflates the rest of its last receive into a buffer of its
// own (7.88 gives up past 64 MiB) and copies what is left on every resume. gzip
// inflates at most about 1,032 times: 16 KiB received hold under 17 MiB, so a
// reply that inflates too far meets the bound of its reader, the same whether
// it arrived fast or slow, and little is copied again.
constexpr long kInflatingReceiveBuffer = 16L << 10;
// libcurl's send buffer for a request body, and so the most the body's
// reader is asked for at a time; a body no larger than its default of
// 64 KiB keeps the default.
constexpr long kSendBuffer = 128L << 10;
constexpr long kSendBufferDefault = 64L << 10;
// libcurl's own receive buffer size, for requests that keep it.
constexpr long kReceiveBufferDefault = CURL_MAX_WRITE_SIZE;

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// An https URL, its scheme in any case.
bool isTls(std::string_view url) { return common::ToLower(url.substr(0, 8)) == "https://"; }

TransportFault faultOf(CURLcode c) {
  switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return TransportFault::Connect;
    case CURLE_OPERATION_TIMEDOUT: return TransportFault::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return TransportFault::Tls;
    case CURLE_PARTIAL_FILE:  // a body shorter than its length, a chunked body without its last chunk
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return TransportFault::Cut;
    case CURLE_OUT_OF_MEMORY: return TransportFault::TooLarge;
    default: return TransportFault::Other;
  }
}

}  // namespace

struct Transfer;
// Why a compressed reply was refused for inflating past its bound.
static Error InflatedTooFar(const Transfer& t);

// One exchange in flight: what the libcurl callbacks fill and what the reply
// body reads from.
struct Transfer {
  const util::CurlApi* api = nullptr;
  std::shared_ptr<Transport::Pool> pool;
  std::unique_ptr<Transport::Slot> slot;
  BodyReader* upload = nullptr;
  bool uploadReleased = false;  // the caller's body is no longer ours to read
  std::optional<Error> uploadError;
  std::optional<Error> refused;  // why a callback stopped the exchange
  bool decodes = false;          // libcurl inflates a compressed body
  bool compressed = false;       // the reply names a content coding
  std::optional<std::string> length;  // the Content-Length of the head being read
  uint64_t delivered = 0;        // body bytes taken, after inflation
  int64_t uploadDoneAt = -1;  // ms; -1 while the body is still being sent
  int headerTimeoutMs = 60000;
  HttpReply reply;
  util::ReplyHeadReader head;  // head.Done(): the final (non-1xx) header block is complete
  std::string buf;
  size_t bufPos = 0;
  // While the body is handed out piece by piece: where each piece goes, and
  // whether it refused one.
  const std::function<bool(std::string_view)>* take = nullptr;
  bool takeStopped = false;
  bool paused = false;
  bool finished = false;
  bool timedOut = false;
  CURLcode result = CURLE_OK;
  char errbuf[CURL_ERROR_SIZE] = {};
  // The request's, while Send waits for the reply; taken by the first wait.
  const std::function<void()>* whileAwaitingReply = nullptr;

  ~Transfer() {
    if (slot) {
      api->multi_remove_handle(slot->multi, slot->easy);
      if (pool) pool->giveBack(std::move(slot));
    }
  }

  Error failure() const {
    if (refused) return *refused;
    if (uploadError) return *uploadError;
    if (timedOut) return Error::Transport("timeout awaiting response headers", TransportFault::Timeout);
    // libcurl gives up holding what one read of a paused compressed reply
    // inflated to: far past what any honest reply inflates to.
    if (result == CURLE_OUT_OF_MEMORY && decodes && compressed) return InflatedTooFar(*this);
    // libcurl ends a transfer whose connection closed inside the reply's
    // head as if it had gone well.
    if (result == CURLE_OK && !head.Done()) {
      return Error::Transport("the connection closed inside the reply's headers", TransportFault::Cut);
    }
    std::string why = errbuf[0] ? errbuf : api->easy_strerror(result);
    return Error::Transport(why, faultOf(result));
  }

  // The request's head has gone to the connection.
  bool requestSent() const {
    long bytes = 0;
    return api->easy_getinfo(slot->easy, CURLINFO_REQUEST_SIZE, &bytes) == CURLE_OK && bytes > 0;
  }

  // Runs libcurl once and waits for activity for at most 200 ms.
  void pump() {
    int running = 0;
    api->multi_perform(slot->multi, &running);
    int left = 0;
    while (CURLMsg* m = api->multi_info_read(slot->multi, &left)) {
      if (m->msg == CURLMSG_DONE) {
        finished = true;
        result = m->data.result;
      }
    }
    if (finished) return;
    if (!head.Done() && uploadDoneAt >= 0 && nowMs() - uploadDoneAt > headerTimeoutMs) {
      timedOut = true;
      finished = true;
      result = CURLE_OPERATION_TIMEDOUT;
      return;
    }
    if (whileAwaitingReply != nullptr && requestSent()) {
      // Instead of this wait: libcurl looks again at once afterwards.
      (*std::exchange(whileAwaitingReply, nullptr))();
      return;
    }
    if (!paused) api->multi_poll(slot->multi, nullptr, 0, 200, nullptr);
  }
};

namespace {

// The callbacks run inside libcurl, which no exception may cross: running out
// of memory stops the exchange and is reported after it.
Error outOfMemory() { return Error::Transport("out of memory while reading the reply", TransportFault::TooLarge); }

uint64_t wireBytes(const Transfer& t) {
  curl_off_t wire = 0;
  t.api->easy_getinfo(t.slot->easy, CURLINFO_SIZE_DOWNLOAD_T, &wire);
  return wire > 0 ? static_cast<uint64_t>(wire) : 0;
}

}  // namespace

static Error InflatedTooFar(const Transfer& t) {
  return Error::Transport("the decompressed reply exceeds " + std::to_string(util::InflateAllowance(wireBytes(t))) +
                              " bytes",
                          TransportFault::TooLarge);
}

namespace {

size_t takeHeader(Transfer* t, char* data, size_t size, size_t n) {
  const util::ReplyHeadLine line = t->head.Read(std::string_view(data, size * n));
  if (line.kind == util::ReplyHeadLine::Kind::Status) {
    t->reply.headers.clear();
    t->reply.statusCode = line.code;
    t->length.reset();
    t->reply.status = std::string(line.codeText);
    if (!line.reason.empty()) t->reply.status.append(" ").append(line.reason);
    t->compressed = false;
  } else if (line.kind == util::ReplyHeadLine::Kind::Field) {
    // One descent of the map for a new name (a repeated one, rare, makes and
    // drops an entry).
    auto at = t->reply.headers.emplace(std::piecewise_construct, std::forward_as_tuple(line.name), std::tuple<>());
    // libcurl frames the body by the last of two lengths: such a reply is
    // no reply.
    if (common::EqualFold(line.name, "content-length") && t->length && *t->length != line.value) {
      t->refused = Error::Transport("Conflicting Content-Length values in the reply");
      return 0;
    }
    if (common::EqualFold(line.name, "content-length")) t->length = std::string(line.value);
    at.first->second.emplace_back(line.value);
    if (!line.value.empty() && common::EqualFold(line.name, "content-encoding") &&
        !common::EqualFold(line.value, "identity")) {
      t->compressed = true;
    }
  }
  return size * n;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (auto took = util::UnlessOutOfMemory([&] { return takeHeader(t, data, size, n); })) return *took;
  t->refused = outOfMemory();
  return 0;
}

size_t takeBody(Transfer* t, char* data, size_t size, size_t n) {
  if (t->take == nullptr && t->buf.size() - t->bufPos >= kPauseAbove) {
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t->bufPos > 0 && t->bufPos == t->buf.size()) {
    t->buf.clear();
    t->bufPos = 0;
  }
  // A compressed reply inflates only as far as its bytes on the wire allow,
  // whether it is read into memory or streamed to a file.
  if (t->decodes && t->compressed && t->delivered + size * n > util::InflateAllowance(wireBytes(*t))) {
    t->refused = InflatedTooFar(*t);
    return 0;
  }
  t->delivered += size * n;
  // Handed on from libcurl's own buffer; nothing waits in buf then.
  if (t->take != nullptr) {
    if ((*t->take)(std::string_view(data, size * n))) return size * n;
    t->takeStopped = true;
    return 0;
  }
  t->buf.append(data, size * n);
  return size * n;
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (auto took = util::UnlessOutOfMemory([&] { return takeBody(t, data, size, n); })) return *took;
  t->refused = outOfMemory();
  return 0;
}

size_t onUpload(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->uploadReleased) {
    t->uploadError = Error::Transport("the reply came before the request body was sent");
    return CURL_READFUNC_ABORT;
  }
  if (t->upload == nullptr) return 0;
  std::optional<Result<size_t>> read = util::UnlessOutOfMemory([&] { return t->upload->Read(data, size * n); });
  Result<size_t> got = read ? std::move(*read) : Result<size_t>(Fail(outOfMemory()));
  if (!got) {
    t->uploadError = got.error();
    return CURL_READFUNC_ABORT;
  }
  if (*got == 0) t->uploadDoneAt = nowMs();
  return *got;
}

}  // namespace

// The reply body of a transfer: drives libcurl as the caller reads.
class CurlReplyBody : public BodyReader {
 public:
  explicit CurlReplyBody(std::unique_ptr<Transfer> t) : t_(std::move(t)) {}
  Result<size_t> Read(char* out, size_t n) override {
    Transfer& t = *t_;
    if (t.refused) return Fail(*t.refused);
    while (t.bufPos == t.buf.size() && !t.finished && !t.refused) {
      if (t.paused) {
        t.paused = false;
        t.api->easy_pause(t.slot->easy, CURLPAUSE_CONT);
        if (t.bufPos < t.buf.size()) break;
      }
      t.pump();
    }
    if (t.bufPos == t.buf.size()) {
      // A callback that refused the body inside easy_pause does not end the
      // transfer in libcurl's eyes: the refusal, not a clean end, is the answer.
      if (t.refused) return Fail(*t.refused);
      if (t.result != CURLE_OK) return Fail(t.failure());
      return size_t{0};
    }
    size_t k = std::min(n, t.buf.size() - t.bufPos);
    std::memcpy(out, t.buf.data() + t.bufPos, k);
    t.bufPos += k;
    return k;
  }
  void Close() override { t_.reset(); }

  Result<void> ReadPieces(const std::function<bool(std::string_view)>& take) override {
    Transfer& t = *t_;
    if (t.refused) return Fail(*t.refused);
    // What came with the headers, or was left by a read, goes first.
    if (t.bufPos < t.buf.size()) {
      // Its memory goes back once handed out: nothing waits there again.
      const std::string waiting = std::exchange(t.buf, {});
      const size_t from = std::exchange(t.bufPos, 0);
      if (!take(std::string_view(waiting).substr(from))) return {};
    }
    t.take = &take;
    while (!t.finished && !t.refused && !t.takeStopped) {
      if (t.paused) {
        t.paused = false;
        t.api->easy_pause(t.slot->easy, CURLPAUSE_CONT);
        continue;
      }
      t.pump();
    }
    t.take = nullptr;
    if (t.takeStopped) return {};
    if (t.refused) return Fail(*t.refused);
    if (t.result != CURLE_OK) return Fail(t.failure());
    return {};
  }

 private:
  std::unique_ptr<Transfer> t_;
};

namespace {

// Trust roots of the environment or of the settings that a TLS request
// sets on its handle.
bool setsTrustRoots(const TransportSettings& settings) {
  for (const char* name : {"SSL_CERT_FILE", "SSL_CERT_DIR"}) {
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') return true;
  }
  return settings.sslVerify && !settings.pemCerts.empty();
}

// Back to libcurl's defaults, then the options every request of the
// transport shares.
void resetSlot(const TransportSettings& settings, Transport::Slot& slot) {
  const util::CurlApi* api = slot.api;
  CURL* h = slot.easy;
  api->easy_reset(h);
  slot.trustSet = false;
  slot.proxy.reset();
  slot.receiveBuffer = kReceiveBufferDefault;
  slot.sendBuffer = kSendBufferDefault;
  api->easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  api->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  api->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  api->easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeout));
  api->easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  api->easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.socketTimeout));
  api->easy_setopt(h, CURLOPT_MAXAGE_CONN,
                   static_cast<long>(settings.idleConnTimeout > 0 ? settings.idleConnTimeout : 1L << 30));
  if (settings.disableKeepAlive) api->easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  api->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, settings.sslVerify ? 1L : 0L);
  api->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, settings.sslVerify ? 2L : 0L);
  if (settings.enableCompression) api->easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
  util::SuppressConnectHeaders(*api, h);
  api->easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  api->easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  api->easy_setopt(h, CURLOPT_READFUNCTION, onUpload);
}

// The header lines of a request, in the slot's buffers: libcurl reads them
// while the transfer runs, which the slot outlives.
curl_slist* headerList(Transport::Slot& slot, const HeaderMap& headers) {
  slot.lines.clear();
  slot.starts.clear();
  auto begin = [&] { slot.starts.push_back(slot.lines.size()); };
  auto end = [&] { slot.lines.push_back('\0'); };
  for (std::string_view fixed : {"Expect:", "Accept:"}) {
    begin();
    slot.lines.append(fixed);
    end();
  }
  bool agent = false;
  for (const auto& [name, values] : headers) {
    if (common::EqualFold(name, "user-agent")) agent = true;
    for (const auto& v : values) {
      begin();
      slot.lines.append(name);
      if (v.empty()) {
        slot.lines.push_back(';');
      } else {
        slot.lines.append(": ").append(v);
      }
      end();
    }
  }
  if (!agent) {
    begin();
    slot.lines.append("User-Agent:");
    end();
  }
  slot.list.resize(slot.starts.size());
  for (size_t i = 0; i < slot.list.size(); ++i) {
    slot.list[i].data = slot.lines.data() + slot.starts[i];
    slot.list[i].next = i + 1 < slot.list.size() ? &slot.list[i + 1] : nullptr;
  }
  return slot.list.data();
}

}  // namespace

Transport::Transport(TransportSettings settings) : settings_(std::move(settings)), pool_(std::make_shared<Pool>()) {
  pool_->maxIdle = static_cast<size_t>(settings_.maxIdleConns);
  pool_->keepAlive = !settings_.disableKeepAlive;
  plainPool_ = std::make_shared<plain::ConnectionPool>(pool_->maxIdle, pool_->keepAlive, settings_.idleConnTimeout);
}

Transport::~Transport() {
  plainPool_->close();
  std::vector<std::unique_ptr<Slot>> drop;
  std::lock_guard lock(pool_->mu);
  pool_->closed = true;
  drop.swap(pool_->idle);
}

std::unique_ptr<Transport::Slot> Transport::takeSlot() {
  {
    std::lock_guard lock(pool_->mu);
    if (!pool_->idle.empty()) {
      // A thread takes back the handle it used last where it can: its buffers,
      // its connection's socket and what libcurl allocated for it stay with
      // the core and the allocator arena that touched them.
      auto& idle = pool_->idle;
      auto mine = std::find_if(idle.rbegin(), idle.rend(),
                               [me = std::this_thread::get_id()](const auto& s) { return s->user == me; });
      auto at = mine == idle.rend() ? idle.end() - 1 : std::prev(mine.base());
      auto s = std::move(*at);
      idle.erase(at);
      s->user = std::this_thread::get_id();
      return s;
    }
  }
  std::string why;
  const util::CurlApi* api = util::LoadCurl(&why);
  if (api == nullptr) return nullptr;
  auto s = std::make_unique<Slot>();
  s->api = api;
  s->multi = api->multi_init();
  s->easy = api->easy_init();
  if (!s->multi || !s->easy) return nullptr;
  s->user = std::this_thread::get_id();
  api->multi_setopt(s->multi, CURLMOPT_MAXCONNECTS, static_cast<long>(settings_.maxIdleConns));
  resetSlot(settings_, *s);
  return s;
}

void Transport::CloseIdleConnections() {
  plainPool_->closeIdle();
  std::vector<std::unique_ptr<Slot>> drop;
  std::lock_guard lock(pool_->mu);
  drop.swap(pool_->idle);
}

Result<HttpReply> Transport::Send(const HttpRequest& req) {
  if (!req.url.starts_with("http://") && !req.url.starts_with("https://")) {
    return FailClient("unsupported protocol scheme in " + req.url);
  }
  for (const auto& [name, values] : req.headers) {
    for (const auto& v : values) {
      if (HasLineBreak(name) || HasLineBreak(v)) return FailClient("invalid header field: " + name);
    }
  }
  auto proxy = SelectProxy(settings_, req.url);
  if (!proxy) return Fail(proxy.error());
  if (proxy->empty() && !settings_.enableCompression && plain::Carries(req)) {
    if (auto target = plain::ParseTarget(req.url)) return plain::Exchange(settings_, plainPool_, req, *target);
  }
  std::string why;
  const util::CurlApi* api = util::LoadCurl(&why);
  if (api == nullptr) return FailClient(why);
  auto t = std::make_unique<Transfer>();
  t->api = api;
  t->pool = pool_;
  t->slot = takeSlot();
  if (!t->slot) return FailClient("cannot start a libcurl transfer");
  t->headerTimeoutMs = settings_.headerTimeout * 1000;
  t->decodes = settings_.enableCompression;
  Slot& slot = *t->slot;
  CURL* h = slot.easy;
  const bool tls = isTls(req.url) || isTls(*proxy);
  if (slot.trustSet) resetSlot(settings_, slot);
  api->easy_setopt(h, CURLOPT_URL, req.url.c_str());
  api->easy_setopt(h, CURLOPT_ERRORBUFFER, t->errbuf);
  api->easy_setopt(h, CURLOPT_HEADERDATA, t.get());
  api->easy_setopt(h, CURLOPT_WRITEDATA, t.get());
  api->easy_setopt(h, CURLOPT_READDATA, t.get());
  // The same roots as the API caller: SSL_CERT_FILE and SSL_CERT_DIR, then the configured PEM roots. Only
  // TLS reads them: plain http to the service and its proxy skips the look at the file on every request.
  if (tls) {
    util::TrustCertificatesFromEnvironment(*api, h);
    curl_blob roots{const_cast<char*>(settings_.pemCerts.data()), settings_.pemCerts.size(), CURL_BLOB_COPY};
    if (settings_.sslVerify && !settings_.pemCerts.empty()) api->easy_setopt(h, CURLOPT_CAINFO_BLOB, &roots);
    slot.trustSet = setsTrustRoots(settings_);
  }
  if (slot.proxy != *proxy) {
    api->easy_setopt(h, CURLOPT_PROXY, proxy->c_str());  // "" turns libcurl's own environment lookup off
    slot.proxy = *proxy;
  }

  // Both set on every request, the one switched off first: each takes back what the request before left.
  const bool head = req.method == "HEAD";
  const bool sendsBody = !head && (req.body != nullptr || req.method == "PUT" || req.method == "POST");
  api->easy_setopt(h, head ? CURLOPT_UPLOAD : CURLOPT_NOBODY, 0L);
  api->easy_setopt(h, head ? CURLOPT_NOBODY : CURLOPT_UPLOAD, head || sendsBody ? 1L : 0L);
  curl_off_t uploadSize = -1;
  long sendBuffer = kSendBufferDefault;
  if (sendsBody) {
    t->upload = req.body;
    uploadSize = req.body == nullptr ? 0 : req.contentLength;
    if (uploadSize > kSendBufferDefault) sendBuffer = std::min<long>(uploadSize, kSendBuffer);
  }
  api->easy_setopt(h, CURLOPT_INFILESIZE_LARGE, uploadSize);
  if (slot.sendBuffer != sendBuffer) {
    api->easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, sendBuffer);
    slot.sendBuffer = sendBuffer;
  }
  long receiveBuffer = kReceiveBufferDefault;
  if (req.method == "GET") receiveBuffer = t->decodes ? kInflatingReceiveBuffer : kReceiveBuffer;
  if (slot.receiveBuffer != receiveBuffer) {
    api->easy_setopt(h, CURLOPT_BUFFERSIZE, receiveBuffer);
    slot.receiveBuffer = receiveBuffer;
  }
  const bool custom = req.method != "GET" && req.method != "HEAD";
  api->easy_setopt(h, CURLOPT_CUSTOMREQUEST, custom ? req.method.c_str() : nullptr);
  if (t->upload == nullptr) t->uploadDoneAt = nowMs();
  api->easy_setopt(h, CURLOPT_HTTPHEADER, headerList(slot, req.headers));

  if (req.whileAwaitingReply) t->whileAwaitingReply = &req.whileAwaitingReply;
  api->multi_add_handle(t->slot->multi, h);
  while (!t->head.Done() && !t->finished) t->pump();
  t->whileAwaitingReply = nullptr;  // not while the body is read
  if (!t->head.Done()) return Fail(t->failure());
  // The body reader is the caller's and may be gone once this returns: a
  // service that answered before reading all of it gets no more of it.
  if (t->upload != nullptr) {
    t->upload = nullptr;
    t->uploadReleased = true;
  }
  HttpReply reply;
  curl_off_t connectUs = 0;
  if (api->easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectUs) == CURLE_OK) reply.connectMs = connectUs / 1000;
  reply.statusCode = t->reply.statusCode;
  reply.status = std::move(t->reply.status);
  reply.headers = std::move(t->reply.headers);
  reply.body = std::make_unique<CurlReplyBody>(std::move(t));
  return reply;
}

Result<std::string> ReadAll(BodyReader& reader, size_t limit) {
  std::string out;
  char buf[65536];
  for (;;) {
    auto got = reader.Read(buf, sizeof buf);
    if (!got) return Fail(got.error());
    if (*got == 0) return out;
    if (out.size() + *got > limit) return FailClient("reply body larger than " + std::to_string(limit) + " bytes");
    out.append(buf, *got);
  }
}

Result<std::string> FetchMetadata(const std::string& url) {
  static Transport transport([] {
    TransportSettings s;
    s.connectTimeout = 10;
    s.socketTimeout = 10;
    s.headerTimeout = 10;
    s.idleConnTimeout = 30;
    s.maxIdleConns = 10;
    return s;
  }());
  HttpRequest req;
  req.method = "GET";
  req.url = url;
  auto reply = transport.Send(req);
  if (!reply) return Fail(reply.error());
  if (isInfoLogEnabled()) doLog(LEVEL_INFO, "Do http dial cost %d ms", reply->connectMs);
  return ReadAll(*reply->body, 1u << 20);
}

}  // namespace orvex::vltclient
