// Where a reply body ends, read from the bytes that follow its head: no
// body, a length, chunks, or the connection's close.
#pragma once

#include <cstdint>
#include <string_view>

#include "vltclient/client_error.h"
#include "vltclient/protocol_types.h"

namespace orvex::vltclient::plain {

class BodyFraming {
 public:
  enum class Mode { None, Length, Chunked, UntilClose };

  // The framing of the final reply `code` to `method` with `headers`; fails
  // for a length that is not one number.
  static Result<BodyFraming> Of(std::string_view method, int code, const HeaderMap& headers);

  struct Step {
    std::string_view data;  // body bytes inside the input, possibly empty
    size_t used = 0;        // input bytes taken, framing included
  };
  // Takes what it can of `in`: at most one run of body bytes. Taking nothing
  // means it needs more input than `in` holds.
  Result<Step> Next(std::string_view in);
  // The body has ended; the connection may carry another exchange unless
  // the body ran to the connection's close.
  bool Done() const { return state_ == State::Done; }
  // The connection closed: the end of a body that runs to it, else a cut.
  Result<void> AtClose();
  Mode mode() const { return mode_; }
  // The connection must not carry another exchange after this body: it ends
  // at the close, or the head named both chunks and a length.
  bool closesAfter() const { return mode_ == Mode::UntilClose || ambiguous_; }

 private:
  enum class State { Data, ChunkSize, ChunkEnd, Trailer, Done };
  Mode mode_ = Mode::None;
  State state_ = State::Done;
  uint64_t left_ = 0;  // bytes of the length or of the current chunk still to come
  bool ambiguous_ = false;
};

}  // namespace orvex::vltclient::plain
