// A decoder of chunked bodies: the HTTP transfer coding, and aws-chunked,
// which frames a body alike (hex size, ";chunk-signature=..." as an
// extension, trailing checksum fields) inside the message body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "s3_error.h"

namespace orvex::s3floor {

class ChunkedDecoder {
 public:
  // Takes what it can of `in`: the data it holds is appended to `out` as
  // views into `in`. Returns the bytes taken; once Done(), the rest of `in`
  // belongs to whatever follows the body.
  S3Result<std::size_t> Feed(std::string_view in, std::vector<std::string_view>& out);
  bool Done() const { return state_ == State::Done; }

 private:
  enum class State { Size, Extension, SizeLf, Data, DataCr, DataLf, Trailer, TrailerLf, Done };
  State state_ = State::Size;
  std::uint64_t remaining_ = 0;  // of the current chunk's data
  int sizeDigits_ = 0;
  std::size_t lineBytes_ = 0;     // of the current size or trailer line
  std::size_t trailerBytes_ = 0;  // of all trailer lines
};

}  // namespace orvex::s3floor
