/*
 * Runs one HTTP/1.1 connection as a loop over three phases: read a head, take its body, send the
 * answer. Drive is the only entry point. It flushes pending output before it reads on, so answers
 * leave in the order of their requests. Body bytes pass from the input buffer through TakeBody,
 * Sink and Store into the writer, except that a large plain upload is spliced from the socket into
 * its file. Errors at any stage become an answer that closes the connection. A turn's byte count
 * makes Drive yield to other connections.
 */
#include "connection.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "text.h"

namespace orvex::s3floor {

namespace {
constexpr std::size_t kHeadBuffer = 128 * 1024;  // over kMaxHeadBytes: a head always fits
constexpr std::size_t kBodyBuffer = 1 << 20;     // the reads of a large upload
// Bytes moved for one connection before the others get their turn.
constexpr std::size_t kTurnBytes = 16 << 20;
constexpr std::uint64_t kMaxObjectBody = 5ull << 30;  // a single PUT, as S3 has it
// Flush fills at most this many pieces per sendmsg: the pending head and text, then up to 15
// memory bodies.
constexpr std::size_t kMaxIov = 16;

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 505: return "HTTP Version Not Supported";
    case 507: return "Insufficient Storage";
    default: return "Error";
  }
}

// The Date field, made once a second per thread.
const std::string& DateNow() {
  // Starting at 0 makes the first call on each thread format the text.
  thread_local std::time_t made = 0;
  thread_local std::string text;
  const std::time_t now = std::time(nullptr);
  if (now != made) {
    made = now;
    text = HttpDate(now);
  }
  return text;
}

// Either field is enough to mark the body as framed. The encoding is searched, not compared, so
// "aws-chunked,gzip" counts as well.
bool StreamsAwsChunks(const RequestHead& head) {
  const std::string* encoding = head.Field("content-encoding");
  const std::string* sha = head.Field("x-amz-content-sha256");
  return (encoding && encoding->find("aws-chunked") != std::string::npos) || (sha && sha->starts_with("STREAMING-"));
}
}  // namespace

// Takes ownership of `fd`, which must be non-blocking: the reads and writes here rely on EAGAIN to
// end. The service is held by reference and must outlive the connection.
Connection::Connection(int fd, S3Service& service, std::string folder, bool log)
    : fd_(fd), service_(service), folder_(std::move(folder)), log_(log), in_(kHeadBuffer) {}

// bodyFile_ is not closed here: the descriptor belongs to the body inside writer_.
Connection::~Connection() {
  close(fd_);
  if (pipe_[0] >= 0) close(pipe_[0]);
  if (pipe_[1] >= 0) close(pipe_[1]);
}

// Readies the connection for the next request. begin_ and end_ are left alone, since the buffer
// may already hold a pipelined request, and the pipe is kept for later uploads. Dropping writer_
// also frees a body that was refused halfway.
void Connection::Reset() {
  phase_ = Phase::Head;
  transfer_.reset();
  aws_.reset();
  decodedLength_.reset();
  writer_.reset();
  bodyFile_ = -1;
  lengthLeft_ = 0;
}

// Returns Wait only after a call has found the socket blocked. Edge-triggered events need this:
// with data still unread and no new event coming, the connection would hang.
Connection::Step Connection::Drive() {
  std::size_t turn = 0;
  for (;;) {
    // Output goes first in every round. An interim "100 Continue" thus reaches the client before
    // its body is awaited, and Answer finds out_ empty.
    if (outSent_ < out_.size() || segment_ < segments_.size()) {
      const std::uint64_t before = sent_;
      const IoResult sent = Flush();
      turn += std::size_t(sent_ - before);
      if (sent == IoResult::Closed) return Step::Close;
      if (sent == IoResult::Blocked) return Step::Wait;
      // Flush also returns after one large send, so there may be more to go; it is called again
      // until the turn is used up.
      if (outSent_ < out_.size() || segment_ < segments_.size()) {
        if (turn >= kTurnBytes) return Step::Again;
        continue;
      }
      out_.clear();
      outSent_ = 0;
      // Lets go of the bodies just sent; a file whose last reference this was goes back to the
      // pool.
      segments_.clear();
      segment_ = 0;
      segmentSent_ = 0;
    }
    // The answer is out in full at this point. Closing is decided before Reset, so a request
    // pipelined behind a closing one is not read.
    if (phase_ == Phase::Send) {
      if (closeAfter_) return Step::Close;
      Reset();
      continue;
    }
    if (phase_ == Phase::Head) {
      auto parsed = ParseHead(std::string_view(in_.data() + begin_, end_ - begin_), head_);
      if (!parsed) {
        Fail(parsed.error());
        // Fail has queued an answer and set the Send phase; the next round flushes it and then
        // closes.
        continue;
      }
      if (*parsed > 0) {
        begin_ += *parsed;
        if (auto started = StartBody(); !started) {
          Fail(started.error());
          continue;
        }
        phase_ = Phase::Body;
        if (head_.expectContinue && head_.framing != Framing::None) out_ += "HTTP/1.1 100 Continue\r\n\r\n";
        continue;
      }
    } else {
      // Also called when the request has no body or its bytes came with the head: it then reports
      // completion without another read.
      auto done = TakeBody();
      if (!done) {
        Fail(done.error());
        continue;
      }
      if (*done) {
        auto body = writer_->Finish();
        if (!body) {
          Fail(body.error());
          continue;
        }
        Answer(service_.Handle(head_, target_, std::move(*body)));
        continue;
      }
    }
    if (turn >= kTurnBytes) return Step::Again;
    // Splicing waits until the buffer is empty. Body bytes that arrived with the head have then
    // been written to the file, and the spliced ones land behind them.
    if (phase_ == Phase::Body && bodyFile_ >= 0 && begin_ == end_) {
      const std::uint64_t left = lengthLeft_;
      auto spliced = SpliceMore();
      if (!spliced) {
        Fail(spliced.error());
        continue;
      }
      turn += std::size_t(left - lengthLeft_);
      if (*spliced == IoResult::Closed) return Step::Close;
      if (*spliced == IoResult::Blocked) return Step::Wait;
      continue;
    }
    // ReadMore may shift the buffer's content, so the amount read is taken from the change in its
    // length, not from end_ alone.
    const std::size_t before = end_ - begin_;
    const IoResult got = ReadMore();
    if (got == IoResult::Closed) return Step::Close;
    if (got == IoResult::Blocked) return Step::Wait;
    turn += end_ - begin_ - before;
  }
}

// Moves body bytes socket -> pipe -> file until the body is in, the socket
// has nothing more for now, or a turn's worth has moved.
S3Result<Connection::IoResult> Connection::SpliceMore() {
  // The pipe is made for the first large upload and then kept for the connection's lifetime.
  if (pipe_[0] < 0) {
    if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0)
      return s3floor::Fail(500, "InternalError", std::string("pipe2: ") + std::strerror(errno), true);
    fcntl(pipe_[1], F_SETPIPE_SZ, int(kBodyBuffer));  // a smaller pipe only costs more calls
  }
  std::uint64_t moved = 0;
  while (lengthLeft_ > 0 && moved < kTurnBytes) {
    const ssize_t in = splice(fd_, nullptr, pipe_[1], nullptr, std::size_t(std::min<std::uint64_t>(lengthLeft_, kBodyBuffer)),
                              SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
    // The peer ended its stream with body bytes still due, so there is no complete request to
    // answer.
    if (in == 0) return IoResult::Closed;
    if (in < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? IoResult::Blocked : IoResult::Closed;
    }
    lengthLeft_ -= std::uint64_t(in);
    moved += std::uint64_t(in);
    // The pipe is emptied into the file before anything else: it holds no
    // body bytes between calls.
    for (ssize_t left = in; left > 0;) {
      const ssize_t out = splice(pipe_[0], nullptr, bodyFile_, nullptr, std::size_t(left), SPLICE_F_MOVE);
      if (out < 0 && errno == EINTR) continue;
      if (out <= 0)
        return s3floor::Fail(507, "InsufficientStorage", std::string("writing a body: ") + std::strerror(errno), true);
      writer_->Wrote(std::uint64_t(out));
      left -= out;
    }
  }
  return IoResult::Progress;
}

Connection::IoResult Connection::ReadMore() {
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (begin_ > 0 && in_.size() - end_ < in_.size() / 4) {
    std::memmove(in_.data(), in_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Full only with a head that was refused already; nothing more to read.
  if (end_ == in_.size()) return IoResult::Closed;
  for (;;) {
    const ssize_t n = recv(fd_, in_.data() + end_, in_.size() - end_, 0);
    if (n > 0) {
      end_ += std::size_t(n);
      return IoResult::Progress;
    }
    if (n == 0) return IoResult::Closed;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? IoResult::Blocked : IoResult::Closed;
  }
}

// Sends the answer's head and memory pieces with one sendmsg, file pieces
// with sendfile, until all is sent or the socket blocks.
Connection::IoResult Connection::Flush() {
  for (;;) {
    // Steps over finished pieces and pieces of length 0, so that the code below has at least one
    // byte to send.
    while (segment_ < segments_.size() && segmentSent_ == segments_[segment_].length) {
      ++segment_;
      segmentSent_ = 0;
    }
    if (outSent_ == out_.size() && segment_ == segments_.size()) return IoResult::Progress;
    ssize_t n;
    if (outSent_ == out_.size() && segments_[segment_].body->fd() >= 0) {
      const Segment& s = segments_[segment_];
      // sendfile advances this local offset and leaves the file's own position alone, so several
      // connections can send the same body at once.
      off_t offset = off_t(s.offset + segmentSent_);
      const std::size_t want = std::size_t(std::min<std::uint64_t>(s.length - segmentSent_, kBodyBuffer * 4));
      n = sendfile(fd_, s.body->fd(), &offset, want);
      if (n == 0) return IoResult::Closed;  // the file is shorter than it was: never expected
    } else {
      iovec iov[kMaxIov];
      std::size_t count = 0;
      if (outSent_ < out_.size()) iov[count++] = {out_.data() + outSent_, out_.size() - outSent_};
      std::size_t k = segment_;
      std::uint64_t skip = segmentSent_;
      // Gathers memory pieces up to the first file piece or a full iov. The skip applies to the
      // first piece alone, which an earlier call may have sent in part.
      for (; k < segments_.size() && count < kMaxIov && segments_[k].body->fd() < 0; ++k, skip = 0) {
        const Segment& s = segments_[k];
        iov[count++] = {const_cast<char*>(s.body->bytes().data()) + s.offset + skip, std::size_t(s.length - skip)};
      }
      msghdr msg{};
      msg.msg_iov = iov;
      msg.msg_iovlen = count;
      // A file piece follows: let the head go out with its first bytes.
      const int more = k < segments_.size() ? MSG_MORE : 0;
      n = sendmsg(fd_, &msg, MSG_NOSIGNAL | more);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? IoResult::Blocked : IoResult::Closed;
    }
    sent_ += std::uint64_t(n);
    std::size_t left = std::size_t(n);
    // Spreads the sent bytes over out_ first, then over the pieces. With 200 bytes left in out_
    // and 250 sent, out_ is finished and the current piece has advanced by 50.
    const std::size_t fromOut = std::min(left, out_.size() - outSent_);
    outSent_ += fromOut;
    left -= fromOut;
    while (left > 0 && segment_ < segments_.size()) {
      const std::uint64_t take = std::min<std::uint64_t>(left, segments_[segment_].length - segmentSent_);
      segmentSent_ += take;
      left -= std::size_t(take);
      if (segmentSent_ == segments_[segment_].length) {
        ++segment_;
        segmentSent_ = 0;
      }
    }
    if (n >= ssize_t(kBodyBuffer)) return IoResult::Progress;  // a turn's worth: Drive decides
  }
}

// Chooses the body's path from the head and refuses what can be refused before reading it. Drive
// calls it once per head, before TakeBody, which relies on the decoders, the writer and
// lengthLeft_ set here.
S3Result<> Connection::StartBody() {
  auto target = ParseTarget(head_.target);
  if (!target) {
    S3Error e = target.error();
    e.closes = true;  // its body, if any, is left unread
    return std::unexpected(e);
  }
  target_ = std::move(*target);
  kind_ = KindOf(head_, target_);
  if (StreamsAwsChunks(head_)) {
    aws_.emplace();
    if (const std::string* decoded = head_.Field("x-amz-decoded-content-length")) {
      decodedLength_ = ParseDecimal(*decoded);
      if (!decodedLength_) return BadFrame("x-amz-decoded-content-length is not a number");
    }
  }
  const std::uint64_t limit = kind_ == BodyKind::Object ? kMaxObjectBody : BodyWriter::kMemoryLimit;
  // For aws-chunked the Content-Length includes the framing, so the decoded length is checked
  // instead. Without one this is 0 and the limit is left to Store.
  const std::uint64_t announced = decodedLength_ ? *decodedLength_ : aws_ ? 0 : head_.contentLength;
  if (head_.framing == Framing::Length && announced > limit)
    return s3floor::Fail(400, "EntityTooLarge", "the body is larger than this request takes", true);
  if (head_.framing == Framing::None && decodedLength_ && *decodedLength_ > 0)
    return s3floor::Fail(411, "MissingContentLength", "an aws-chunked body without a length or chunks", true);
  lengthLeft_ = head_.contentLength;
  if (head_.framing == Framing::Chunked) transfer_.emplace();
  writer_.emplace(folder_);
  // Only a plain body of known length can skip the buffer: a chunked one has framing to strip in
  // memory first.
  if (kind_ == BodyKind::Object && !aws_ && head_.framing == Framing::Length &&
      head_.contentLength > BodyWriter::kMemoryLimit) {
    auto file = writer_->FileNow();
    if (!file) return std::unexpected(file.error());
    bodyFile_ = *file;
  } else if (kind_ == BodyKind::Object && in_.size() < kBodyBuffer) {
    // Growing may move the buffer, but begin_ and end_ are indices and stay right.
    in_.resize(kBodyBuffer);
  }
  return {};
}

S3Result<bool> Connection::TakeBody() {
  const std::string_view avail(in_.data() + begin_, end_ - begin_);
  // Stays true for a request without framing, whose body is complete at once.
  bool done = true;
  if (head_.framing == Framing::Length) {
    const std::size_t take = std::size_t(std::min<std::uint64_t>(lengthLeft_, avail.size()));
    if (auto sunk = Sink(avail.substr(0, take)); !sunk) return std::unexpected(sunk.error());
    begin_ += take;
    lengthLeft_ -= take;
    done = lengthLeft_ == 0;
  } else if (head_.framing == Framing::Chunked) {
    spans_.clear();
    auto taken = transfer_->Feed(avail, spans_);
    if (!taken) return std::unexpected(taken.error());
    for (std::string_view s : spans_)
      if (auto sunk = Sink(s); !sunk) return std::unexpected(sunk.error());
    begin_ += *taken;
    done = transfer_->Done();
  }
  if (!done) return false;
  // The outer framing has ended, so the inner one must have too; otherwise a truncated object
  // would be stored.
  if (aws_ && !aws_->Done()) return BadFrame("the aws-chunked body ends before its last chunk");
  if (decodedLength_ && *decodedLength_ != writer_->size())
    return s3floor::Fail(400, "IncompleteBody", "the body is not as long as x-amz-decoded-content-length", true);
  return true;
}

S3Result<> Connection::Sink(std::string_view raw) {
  if (!aws_) return Store(raw);
  // Needs a vector of its own: TakeBody is looping over spans_ while this runs.
  awsSpans_.clear();
  auto taken = aws_->Feed(raw, awsSpans_);
  if (!taken) return std::unexpected(taken.error());
  for (std::string_view s : awsSpans_)
    if (auto stored = Store(s); !stored) return stored;
  // The decoder stops taking at the end of its last chunk, so whatever it leaves lies beyond the
  // aws body.
  if (*taken < raw.size()) return BadFrame("bytes follow the last aws chunk");
  return {};
}

S3Result<> Connection::Store(std::string_view data) {
  if (data.empty()) return {};
  if (auto appended = writer_->Append(data); !appended) {
    S3Error e = appended.error();
    e.closes = true;
    return std::unexpected(e);
  }
  const std::uint64_t limit = kind_ == BodyKind::Object ? kMaxObjectBody : BodyWriter::kMemoryLimit;
  // Checked per piece because a chunked body announces no total. For an object the limit is 5 GiB,
  // for other requests 1 MiB.
  if (writer_->size() > limit)
    return s3floor::Fail(400, "EntityTooLarge", "the body is larger than this request takes", true);
  return {};
}

// Forces a close because part of the refused request may still be unread, and it would be parsed
// as the next head. Within the class this hides the free function that makes error values, hence
// the s3floor::Fail calls.
void Connection::Fail(const S3Error& error) {
  Response r = service_.ErrorAnswer(head_, error);
  r.close = true;
  Answer(std::move(r));
}

void Connection::Answer(Response r) {
  closeAfter_ = r.close || !head_.keepAlive;
  std::string& o = out_;
  o.append("HTTP/1.1 ").append(std::to_string(r.status)).append(" ").append(Reason(r.status)).append("\r\n");
  o.append("Date: ").append(DateNow()).append("\r\nServer: orvex-s3-floor\r\n");
  // A 204 answer has no body, and HTTP forbids a Content-Length on it.
  if (r.status != 204) o.append("Content-Length: ").append(std::to_string(r.contentLength)).append("\r\n");
  if (closeAfter_) o.append("Connection: close\r\n");
  o.append(r.fields).append("\r\n");
  // An answer with the head alone still announces the length of the body it leaves out, as HEAD
  // requires.
  if (!r.headOnly) {
    o.append(r.text);
    segments_ = std::move(r.segments);
    segment_ = 0;
    segmentSent_ = 0;
  }
  if (log_)
    std::fprintf(stderr, "%s %s %d %llu\n", head_.method.c_str(), head_.target.c_str(), r.status,
                 static_cast<unsigned long long>(r.contentLength));
  phase_ = Phase::Send;
}

}  // namespace orvex::s3floor
