// The head of an HTTP reply as libcurl hands it to a header callback, one
// line at a time: read the same way by the API caller and the storage client.
#pragma once

#include <string_view>

#include "util/curl_api.h"

namespace orvex::util {

// One line of a reply head, sorted.
struct ReplyHeadLine {
  enum class Kind {
    Status,  // "HTTP/1.1 404 Not Found": a header block begins
    Field,   // "Name: value" of the current block
    End,     // the blank line that ends the final (non-1xx) block
    Other,   // the end of a 1xx block, a trailer, a line that is no field
  };
  Kind kind = Kind::Other;
  // Status: "HTTP/1.1", "404", 404 and "Not Found" (empty when none was sent).
  std::string_view proto, codeText, reason;
  int code = 0;
  // Field: name and value, white space around them trimmed.
  std::string_view name, value;
};

// Follows the blocks of one reply: every status line starts a block (1xx
// answers come before the final one), the blank line after a final status
// ends the head, and the lines after it are trailers.
class ReplyHeadReader {
 public:
  ReplyHeadLine Read(std::string_view line);
  // The final block has ended.
  bool Done() const { return done_; }

 private:
  int code_ = 0;
  bool done_ = false;
};

// Keeps a proxy's answer to CONNECT (its "200 Connection established" and
// headers) out of the header and body callbacks of `easy`: read as a reply
// head, it would end the head before the service has said a word. False when
// libcurl refused the option.
bool SuppressConnectHeaders(const CurlApi& api, CURL* easy);

}  // namespace orvex::util
