/*
 * Strips chunk framing from a byte stream that may be cut at any point. Feed runs a state machine
 * over its input: framing is read byte by byte, while chunk data is passed on in one piece as
 * views. The state and the counters live in the object, so a call goes on where the last one
 * stopped. The caller must use the views before it changes or moves the input buffer.
 */
#include "chunked.h"

namespace orvex::s3floor {

namespace {
// A size line carries an aws chunk signature (about 90 bytes); trailers a
// checksum or two.
constexpr std::size_t kMaxLine = 4096;
constexpr std::size_t kMaxTrailers = 16 * 1024;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

S3Result<std::size_t> ChunkedDecoder::Feed(std::string_view in, std::vector<std::string_view>& out) {
  std::size_t i = 0;
  while (i < in.size() && state_ != State::Done) {
    const char c = in[i];
    switch (state_) {
      case State::Size:
        if (int d = HexDigit(c); d >= 0) {
          // Fifteen hex digits fill at most 60 bits, so the sum below fits in 64; leading zeros
          // count as digits too. For "1A" the size goes from 1 to 1 * 16 + 10 = 26. It starts at 0
          // because Data is left only once remaining_ is down to 0.
          if (++sizeDigits_ > 15) return BadFrame("a chunk size is too large");
          remaining_ = remaining_ * 16 + std::uint64_t(d);
        } else if (sizeDigits_ == 0) {
          return BadFrame("a chunk does not start with its size");
        } else if (c == ';' || c == ' ' || c == '\t') {
          state_ = State::Extension;
        } else if (c == '\r') {
          state_ = State::SizeLf;
        } else {
          return BadFrame("a chunk size line is malformed");
        }
        if (++lineBytes_ > kMaxLine) return BadFrame("a chunk size line is too long");
        ++i;
        break;
      case State::Extension:
        if (c == '\r') state_ = State::SizeLf;
        else if (c == '\n') return BadFrame("a chunk size line ends without CR");
        if (++lineBytes_ > kMaxLine) return BadFrame("a chunk size line is too long");
        ++i;
        break;
      case State::SizeLf:
        if (c != '\n') return BadFrame("a chunk size line ends without LF");
        ++i;
        lineBytes_ = 0;
        sizeDigits_ = 0;
        // Size 0 marks the last chunk, which has no data and no CRLF after it: trailer lines
        // follow at once.
        state_ = remaining_ == 0 ? State::Trailer : State::Data;
        break;
      case State::Data: {
        // The input may end inside a chunk: with 10 bytes due and 4 at hand, 4 go out now and 6
        // wait for the next call.
        const std::size_t take = std::size_t(std::min<std::uint64_t>(remaining_, in.size() - i));
        out.push_back(in.substr(i, take));
        i += take;
        remaining_ -= take;
        if (remaining_ == 0) state_ = State::DataCr;
        break;
      }
      case State::DataCr:
        if (c != '\r') return BadFrame("a chunk's data is longer than its size");
        ++i;
        state_ = State::DataLf;
        break;
      case State::DataLf:
        if (c != '\n') return BadFrame("a chunk's data ends without CRLF");
        ++i;
        state_ = State::Size;
        break;
      case State::Trailer:
        // An empty line ends the body; other lines are trailer fields, skipped.
        if (c == '\r') {
          state_ = State::TrailerLf;
        } else if (c == '\n') {
          return BadFrame("a trailer line ends without CR");
        } else {
          ++lineBytes_;
        }
        if (++trailerBytes_ > kMaxTrailers) return BadFrame("the trailer fields are too long");
        ++i;
        break;
      case State::TrailerLf:
        if (c != '\n') return BadFrame("a trailer line ends without LF");
        ++i;
        // lineBytes_ counts what came before the CR, so 0 means a blank line. It restarts with
        // each line, while trailerBytes_ runs on over all of them.
        state_ = lineBytes_ == 0 ? State::Done : State::Trailer;
        lineBytes_ = 0;
        break;
      case State::Done:
        break;
    }
  }
  return i;
}

}  // namespace orvex::s3floor
