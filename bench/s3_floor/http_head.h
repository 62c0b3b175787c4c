// The head of one HTTP/1.1 request (request line and header fields), parsed
// from the front of a connection's input, with a bound on its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "s3_error.h"

namespace orvex::s3floor {

enum class Framing { None, Length, Chunked };

struct RequestHead {
  std::string method;
  std::string target;  // as sent: path and query, still percent-encoded
  int minorVersion = 1;
  std::vector<std::pair<std::string, std::string>> fields;  // names in lower case
  Framing framing = Framing::None;
  std::uint64_t contentLength = 0;
  bool keepAlive = true;
  bool expectContinue = false;

  // The field's value, or null; `name` in lower case.
  const std::string* Field(std::string_view name) const;
};

// The longest head taken: a longer one is answered 431 and the connection closed.
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// Parses a head from the front of `input`: the bytes it took (through the
// blank line that ends it), or 0 while the head is incomplete.
S3Result<std::size_t> ParseHead(std::string_view input, RequestHead& head);

}  // namespace orvex::s3floor
