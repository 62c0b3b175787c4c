// Where a plain-HTTP request goes and the head that asks for it, for the
// requests the transport carries over its own sockets instead of libcurl:
// an address given as such (no name to resolve), no user name in the URL,
// and a target of printable ASCII. The head is what libcurl would write for
// the same request, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vltclient/protocol_types.h"

namespace orvex::vltclient::plain {

struct Target {
  std::string address;  // the IPv4 or IPv6 address, without brackets
  uint16_t port = 80;
  std::string host;     // the Host the request names: address and port as the URL gives them
  std::string path;     // the request target: path and query as written ("/" when empty)
  std::string key;      // the connection it may share with others: "address port"
};

// The target of an "http://" URL, or nothing for one these sockets leave to
// libcurl.
std::optional<Target> ParseTarget(std::string_view url);

// Writes the request head for `method` to `target` into `out` (emptied first):
// the request line, "Host" (the caller's "Host" header when given), then the
// caller's headers in order, a header with an empty value as "Name:", then
// "Content-Length" when the request sends a body of `bodyLength` bytes (-1:
// none) and the caller gave none.
void WriteRequestHead(std::string_view method, const Target& target, const HeaderMap& headers, int64_t bodyLength,
                      std::string& out);

}  // namespace orvex::vltclient::plain
