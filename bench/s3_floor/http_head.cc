/*
 * Parses one request head from the front of a connection's input in two stages. ParseHead finds
 * the blank line that ends the head, then hands the first line to ParseRequestLine and the others
 * to ParseField, which fill the RequestHead. Once all fields are in, ReadFraming works out body
 * framing, persistence and Expect from them. Refusals come back as an S3Error that also closes the
 * connection, since the start of the next request can no longer be told.
 */
#include "http_head.h"

#include "text.h"

namespace orvex::s3floor {

// The first match wins when a name occurs twice. The pointer leads into `fields`, so it lasts only
// as long as that vector is unchanged.
const std::string* RequestHead::Field(std::string_view name) const {
  for (const auto& [n, v] : fields)
    if (n == name) return &v;
  return nullptr;
}

namespace {

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view s) {
  // An empty method, or a header line that starts with its colon, fails here.
  if (s.empty()) return false;
  for (char c : s)
    if (!IsTokenChar(c)) return false;
  return true;
}

S3Result<> ParseRequestLine(std::string_view line, RequestHead& head) {
  const auto sp1 = line.find(' ');
  // Exactly two spaces are allowed: "GET /  HTTP/1.1" has a third and is refused.
  const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
    return BadFrame("the request line is not METHOD TARGET VERSION");
  const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = line.substr(sp2 + 1);
  if (!IsToken(method)) return BadFrame("the method is not a token");
  if (target.empty() || target.front() != '/') return BadFrame("the target is not an absolute path");
  // The cast keeps bytes from 0x80 up out of the control range where char is signed.
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return BadFrame("the target holds a control character");
  if (version == "HTTP/1.1") {
    head.minorVersion = 1;
  } else if (version == "HTTP/1.0") {
    head.minorVersion = 0;
  } else {
    return Fail(505, "HttpVersionNotSupported", "only HTTP/1.0 and HTTP/1.1 are served", true);
  }
  head.method.assign(method);
  head.target.assign(target);
  return {};
}

S3Result<> ParseField(std::string_view line, RequestHead& head) {
  // front() needs a non-empty line; ParseHead refuses empty ones before calling.
  if (line.front() == ' ' || line.front() == '\t') return BadFrame("folded header lines are not accepted");
  const auto colon = line.find(':');
  // A space is no token character, so "Host : a" fails here.
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)))
    return BadFrame("a header line has no name and colon");
  const std::string_view value = Trim(line.substr(colon + 1));
  for (char c : value)
    if (c == '\0') return BadFrame("a header value holds a NUL");
  head.fields.emplace_back(Lower(line.substr(0, colon)), std::string(value));
  return {};
}

// Framing, persistence and Expect from the fields, refusing the ambiguous
// combinations a request could be smuggled through.
S3Result<> ReadFraming(RequestHead& head) {
  bool haveLength = false, chunked = false;
  // The version sets the default before the loop, because Connection options then override it.
  head.keepAlive = head.minorVersion == 1;
  for (const auto& [name, value] : head.fields) {
    if (name == "content-length") {
      auto n = ParseDecimal(value);
      if (!n) return BadFrame("Content-Length is not a number");
      // A repeated field with the same number is harmless and counts as one.
      if (haveLength && *n != head.contentLength) return BadFrame("two different Content-Length fields");
      head.contentLength = *n;
      haveLength = true;
    } else if (name == "transfer-encoding") {
      // A second Transfer-Encoding field or a list such as "gzip, chunked" also ends here.
      if (chunked || !SameNoCase(Trim(value), "chunked"))
        return Fail(501, "NotImplemented", "only the chunked transfer coding is served", true);
      chunked = true;
    } else if (name == "connection") {
      std::string_view rest = value;
      while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view option = Trim(rest.substr(0, comma));
        if (SameNoCase(option, "close")) head.keepAlive = false;
        if (SameNoCase(option, "keep-alive") && head.minorVersion == 0) head.keepAlive = true;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
    } else if (name == "expect") {
      if (!SameNoCase(value, "100-continue")) return Fail(417, "ExpectationFailed", "only 100-continue is met", true);
      head.expectContinue = head.minorVersion == 1;
    }
  }
  // Checked after the loop, so the order of the two fields does not matter.
  if (haveLength && chunked) return BadFrame("both Content-Length and Transfer-Encoding");
  head.framing = chunked ? Framing::Chunked : haveLength ? Framing::Length : Framing::None;
  return {};
}

}  // namespace

S3Result<std::size_t> ParseHead(std::string_view input, RequestHead& head) {
  // A reused head must not carry fields over from an earlier request.
  head = RequestHead{};
  // Empty lines before a request line are allowed (and skipped).
  std::size_t start = 0;
  while (input.substr(start, 2) == "\r\n") start += 2;
  const std::size_t end = input.find("\r\n\r\n", start);
  if (end == std::string_view::npos || end - start > kMaxHeadBytes) {
    // Without an end in sight the caller reads on, but only until the bytes held pass the limit;
    // this bounds the input buffered for a head.
    if (input.size() - start > kMaxHeadBytes)
      return Fail(431, "RequestHeaderSectionTooLarge", "the request head is over 64 KiB", true);
    return 0;
  }
  // The 2 extra bytes keep the last line's CRLF, so every line in the block ends in one and find
  // always succeeds. "GET / HTTP/1.1\r\n\r\n" has end 14 and a block of 16 bytes.
  std::string_view block = input.substr(start, end - start + 2);
  bool first = true;
  while (!block.empty()) {
    const auto eol = block.find("\r\n");
    const std::string_view line = block.substr(0, eol);
    block.remove_prefix(eol + 2);
    if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos)
      return BadFrame("a bare CR or LF inside the head");
    if (line.empty()) return BadFrame("an empty header line");
    auto parsed = first ? ParseRequestLine(line, head) : ParseField(line, head);
    if (!parsed) return std::unexpected(parsed.error());
    first = false;
  }
  if (auto framed = ReadFraming(head); !framed) return std::unexpected(framed.error());
  // `end` counts from the front of the input, so skipped empty lines are included.
  return end + 4;
}

}  // namespace orvex::s3floor
