// Object bodies: small ones in memory, the others in unlinked files of a
// tmpfs folder (sent with sendfile), freed with the last reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "s3_error.h"

namespace orvex::s3floor {

class Body {
 public:
  Body() = default;
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;
  ~Body();

  std::uint64_t size() const { return size_; }
  // The descriptor of the file holding the bytes, or -1 when they are in memory.
  int fd() const { return fd_; }
  std::string_view bytes() const { return bytes_; }
  // The MD5 in hex when it was computed (bodies that stayed in memory), else "".
  const std::string& md5() const { return md5_; }

 private:
  friend class BodyWriter;
  std::string bytes_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string md5_;
};

// Builds one body from the pieces of a request as they arrive.
class BodyWriter {
 public:
  // Bodies of up to this many bytes stay in memory and get a real MD5: a
  // larger body's hash would cost the server more than the transfer.
  static constexpr std::size_t kMemoryLimit = 1 << 20;

  // `folder`: where a body over the limit goes (a tmpfs folder).
  explicit BodyWriter(std::string folder);
  S3Result<> Append(std::string_view piece);
  S3Result<std::shared_ptr<const Body>> Finish();
  std::uint64_t size() const { return body_->size_; }

  // For a body known to be large: its file now, for the caller to write
  // (splice) into at the file's position, telling Wrote() what it added.
  S3Result<int> FileNow();
  void Wrote(std::uint64_t n) { body_->size_ += n; }

 private:
  S3Result<> Spill();
  std::string folder_;
  std::shared_ptr<Body> body_ = std::make_shared<Body>();
};

}  // namespace orvex::s3floor
