// What the server answers: the S3 requests of the storage tools, path-style
// (/bucket/key?query), without checking signatures: a benchmark server on
// loopback trusts its caller. Conditional fields (If-Match and the like) are
// not acted on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "body.h"
#include "http_head.h"
#include "s3_error.h"
#include "store.h"

namespace orvex::s3floor {

struct Target {
  std::string bucket;  // "" for the service (GET /)
  std::string key;     // "" for a bucket
  std::vector<std::pair<std::string, std::string>> query;  // decoded

  const std::string* Param(std::string_view name) const;
  bool Has(std::string_view name) const { return Param(name) != nullptr; }
};

S3Result<Target> ParseTarget(std::string_view target);

// How a request's body is kept: an object's or a part's may be large and
// goes to a file past BodyWriter::kMemoryLimit; any other is refused past it.
enum class BodyKind { Small, Object };
BodyKind KindOf(const RequestHead& head, const Target& target);

// One piece of an object's bytes to send.
struct Segment {
  std::shared_ptr<const Body> body;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct Response {
  int status = 200;
  std::string fields;  // "Name: value\r\n" lines besides the ones every answer has
  std::string text;    // a small body (XML), or
  std::vector<Segment> segments;  // an object's bytes
  std::uint64_t contentLength = 0;
  bool headOnly = false;  // a HEAD: Content-Length is given, nothing is sent
  bool close = false;
};

class S3Service {
 public:
  explicit S3Service(Store& store) : store_(store) {}
  // Where bodies too large for memory are kept.
  const std::string& folder() const { return store_.folder(); }

  Response Handle(const RequestHead& head, const Target& target, std::shared_ptr<const Body> body);
  // The answer to a request that failed before or while its body was read.
  Response ErrorAnswer(const RequestHead& head, const S3Error& error);

 private:
  S3Result<Response> Dispatch(const RequestHead& head, const Target& target, std::shared_ptr<const Body> body);
  S3Result<Response> ListBuckets();
  S3Result<Response> BucketRequest(const RequestHead& head, const Target& target);
  S3Result<Response> ListObjects(const Target& target);
  S3Result<Response> GetObject(const RequestHead& head, const Target& target);
  S3Result<Response> PutObject(const RequestHead& head, const Target& target, std::shared_ptr<const Body> body);
  S3Result<Response> StartUpload(const RequestHead& head, const Target& target);
  S3Result<Response> CompleteUpload(const Target& target, const Body& body);

  Store& store_;
  std::atomic<std::uint64_t> requestId_{1};
};

}  // namespace orvex::s3floor
