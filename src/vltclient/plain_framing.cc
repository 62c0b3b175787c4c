/*
 * Finds the end of an HTTP reply body and strips the framing from its bytes. Of picks a mode and a
 * starting state from the method, status and headers; Next then moves through the states over the
 * bytes it is given, and AtClose decides whether a closed connection ended the body or cut it.
 * Chunked bodies go round ChunkSize, Data and ChunkEnd until a size of zero leads to Trailer and
 * Done. No input is kept between calls, so the caller must drop the `used` bytes and offer the
 * remainder again with more behind it.
 */
#include "vltclient/plain_framing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/run_mode.h"
#include "common/text.h"

namespace orvex::vltclient::plain {

namespace {

// A chunk's size line or a trailer longer than this is no honest reply's.
constexpr size_t kLongestLine = 16u << 10;

Error cutChunks() { return Error::Transport("transfer closed with outstanding read data remaining", TransportFault::Cut); }

// Also returned for an overlong line and for a chunk without its line end, so the message alone
// does not tell which rule the reply broke.
Error badChunk() {
  return Error::Transport("Illegal or missing hexadecimal sequence in chunked-encoding", TransportFault::Cut);
}

// Optional white space of a field: spaces and tabs.
std::string_view trim(std::string_view s) { return common::TrimChars(s, " \t"); }

// Every value, and every comma-separated item of each, names one decimal
// length.
Result<uint64_t> lengthOf(const std::vector<std::string>& values) {
  std::optional<uint64_t> length;
  for (const auto& value : values) {
    std::string_view rest = value;
    while (true) {
      const size_t comma = rest.find(',');
      std::string_view item = trim(rest.substr(0, comma));
      uint64_t n = 0;
      // Eighteen digits stay below 2^63, so the sum below cannot overflow. An empty item fails
      // too, as in "3,,3" or a trailing comma.
      if (item.empty() || item.size() > 18) return Fail(Error::Transport("Invalid Content-Length: " + value));
      for (char c : item) {
        if (c < '0' || c > '9') return Fail(Error::Transport("Invalid Content-Length: " + value));
        n = n * 10 + static_cast<uint64_t>(c - '0');
      }
      if (length && *length != n) return Fail(Error::Transport("Conflicting Content-Length values in the reply"));
      length = n;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // Needs at least one value: each one either sets the length or fails, and Of has already handled
  // the empty list.
  return *length;
}

// The last transfer coding named is chunked.
bool endsChunked(const std::vector<std::string>& values) {
  std::string_view last = trim(values.back());
  const size_t comma = last.rfind(',');
  if (comma != std::string_view::npos) last = trim(last.substr(comma + 1));
  return common::EqualFold(last, "chunked");
}

// The pointer borrows from `headers`. Names with no values are skipped, which is what lets
// endsChunked call back() unchecked.
const std::vector<std::string>* field(const HeaderMap& headers, std::string_view name) {
  const std::vector<std::string>* found = nullptr;
  for (const auto& [n, values] : headers) {
    if (!values.empty() && common::EqualFold(n, name)) found = &values;
  }
  return found;
}

}  // namespace

Result<BodyFraming> BodyFraming::Of(std::string_view method, int code, const HeaderMap& headers) {
  BodyFraming f;
  if (method == "HEAD" || code < 200 || code == 204 || code == 304) return f;
  if (const auto* coding = field(headers, "transfer-encoding")) {
    // The coding frames the body; a length beside it is a reply two readers
    // could frame apart, after which the connection is not trusted again.
    f.ambiguous_ = field(headers, "content-length") != nullptr;
    // With "chunked, gzip" the chunks lie inside the gzip data and cannot mark the end, so only
    // the close does.
    f.mode_ = endsChunked(*coding) ? Mode::Chunked : Mode::UntilClose;
    f.state_ = f.mode_ == Mode::Chunked ? State::ChunkSize : State::Data;
    return f;
  }
  // Names that differ only in case are apart in the map: every spelling counts.
  std::vector<std::string> lengths;
  for (const auto& [n, values] : headers) {
    if (common::EqualFold(n, "content-length")) lengths.insert(lengths.end(), values.begin(), values.end());
  }
  if (lengths.empty()) {
    f.mode_ = Mode::UntilClose;
    f.state_ = State::Data;
    return f;
  }
  auto length = lengthOf(lengths);
  if (!length) return Fail(length.error());
  f.mode_ = Mode::Length;
  f.left_ = *length;
  // A zero length must start as Done: Next does nothing on empty input, so the body would
  // otherwise wait for bytes that never come.
  f.state_ = f.left_ == 0 ? State::Done : State::Data;
  return f;
}

Result<BodyFraming::Step> BodyFraming::Next(std::string_view in) {
  Step step;
  while (step.used < in.size() && state_ != State::Done) {
    std::string_view rest = in.substr(step.used);
    switch (state_) {
      case State::Data: {
        size_t n = rest.size();
        if (mode_ != Mode::UntilClose) n = static_cast<size_t>(std::min<uint64_t>(left_, n));
        step.data = rest.substr(0, n);
        step.used += n;
        if (mode_ != Mode::UntilClose) left_ -= n;
        if (mode_ == Mode::Length && left_ == 0) state_ = State::Done;
        if (mode_ == Mode::Chunked && left_ == 0) state_ = State::ChunkEnd;
        // One run per call, since `data` is a single view and the next chunk's bytes lie beyond
        // more framing. "5\r\nhello" gives "hello" with 8 bytes used.
        return step;
      }
      case State::ChunkSize: {
        const size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) {
          if (rest.size() > kLongestLine) return Fail(badChunk());
          return step;
        }
        std::string_view line = rest.substr(0, nl);
        uint64_t size = 0;
        size_t digits = 0;
        for (; digits < line.size(); ++digits) {
          const char c = line[digits];
          const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
          if (v < 0) break;
          // Tested before the multiplication: a size below 2^59 stays below 2^63 after another
          // digit. A 1 followed by sixteen zeros has reached 2^60 by its last digit and is refused
          // there.
          if (size >> 59) return Fail(badChunk());
          size = size * 16 + static_cast<uint64_t>(v);
        }
        std::string_view after = trim(line.substr(digits));
        if (!after.empty() && after.back() == '\r') after.remove_suffix(1);
        after = trim(after);
        if (digits == 0 || (!after.empty() && after.front() != ';')) return Fail(badChunk());
        step.used += nl + 1;
        left_ = size;
        state_ = size == 0 ? State::Trailer : State::Data;
        break;
      }
      case State::ChunkEnd: {
        if (rest.starts_with("\r\n")) {
          step.used += 2;
        } else if (rest.front() == '\n') {
          step.used += 1;
        } else if (rest == "\r") {
          // A lone CR may be the first half of a CRLF split between receives, so it stays untaken
          // until more input arrives.
          return step;
        } else {
          return Fail(badChunk());
        }
        state_ = State::ChunkSize;
        break;
      }
      case State::Trailer: {
        const size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) {
          if (rest.size() > kLongestLine) return Fail(badChunk());
          return step;
        }
        std::string_view line = rest.substr(0, nl);
        step.used += nl + 1;
        // Trailer fields are dropped; the empty line ends the body, and what follows is left to
        // the caller.
        if (line.empty() || line == "\r") state_ = State::Done;
        break;
      }
      case State::Done: break;
    }
  }
  return step;
}

Result<void> BodyFraming::AtClose() {
  if (state_ == State::Done) return {};
  if (mode_ == Mode::UntilClose) {
    state_ = State::Done;
    return {};
  }
  if (mode_ == Mode::Length) {
    // left_ is right only if every received byte went through Next first: 5 of 10 bytes taken
    // reports 5 remaining.
    return Fail(Error::Transport("transfer closed with " + std::to_string(left_) + " bytes remaining to read",
                                 TransportFault::Cut));
  }
  return Fail(cutChunks());
}

}  // namespace orvex::vltclient::plain
