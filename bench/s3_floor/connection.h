// One client connection: reads request heads and bodies from a non-blocking
// socket, has the service answer, and sends the answer, until the socket
// would block. Driven again on each readiness event (edge-triggered).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "body.h"
#include "chunked.h"
#include "http_head.h"
#include "s3_service.h"

namespace orvex::s3floor {

class Connection {
 public:
  enum class Step { Wait, Again, Close };

  Connection(int fd, S3Service& service, std::string folder, bool log);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Does what the socket allows: Wait for the next event, Again when it
  // stopped with work left (to be fair to the other connections), or Close.
  Step Drive();

 private:
  enum class Phase { Head, Body, Send };
  enum class IoResult { Progress, Blocked, Closed };

  IoResult ReadMore();
  S3Result<IoResult> SpliceMore();
  IoResult Flush();
  S3Result<> StartBody();
  S3Result<bool> TakeBody();  // true once the body is complete
  S3Result<> Sink(std::string_view raw);
  S3Result<> Store(std::string_view data);
  void Answer(Response response);
  void Fail(const S3Error& error);
  void Reset();

  int fd_;
  S3Service& service_;
  std::string folder_;
  bool log_;

  std::vector<char> in_;
  std::size_t begin_ = 0, end_ = 0;
  Phase phase_ = Phase::Head;

  // The request being read.
  RequestHead head_;
  Target target_;
  BodyKind kind_ = BodyKind::Small;
  std::uint64_t lengthLeft_ = 0;
  std::optional<ChunkedDecoder> transfer_;  // Transfer-Encoding: chunked
  std::optional<ChunkedDecoder> aws_;       // Content-Encoding: aws-chunked
  std::optional<std::uint64_t> decodedLength_;
  std::optional<BodyWriter> writer_;
  std::vector<std::string_view> spans_, awsSpans_;
  // A large body of known length goes from the socket to its file through a
  // pipe (splice), never copied into this process.
  int bodyFile_ = -1;
  int pipe_[2] = {-1, -1};

  // The answer being sent.
  std::string out_;
  std::size_t outSent_ = 0;
  std::vector<Segment> segments_;
  std::size_t segment_ = 0;
  std::uint64_t segmentSent_ = 0;
  bool closeAfter_ = false;
  std::uint64_t sent_ = 0;  // bytes sent so far, for the turns
};

}  // namespace orvex::s3floor
