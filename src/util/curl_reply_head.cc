/*
 * Sorts the lines of an HTTP reply head one at a time, carrying only the current block's status
 * code and whether the head has ended. A status line resets both, and a blank line ends the head
 * only when that code is 200 or more. The views returned point into the caller's line, so they
 * last no longer than its buffer.
 */
#include "util/curl_reply_head.h"

#include <charconv>

namespace orvex::util {

namespace {

std::string_view trimOws(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace

ReplyHeadLine ReplyHeadReader::Read(std::string_view line) {
  ReplyHeadLine out;
  std::string_view bare = trimOws(line);
  if (line.starts_with("HTTP/")) {
    out.kind = ReplyHeadLine::Kind::Status;
    auto sp = bare.find(' ');
    out.proto = bare.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : trimOws(bare.substr(sp + 1));
    auto sp2 = rest.find(' ');
    out.codeText = rest.substr(0, sp2);
    if (sp2 != std::string_view::npos) out.reason = trimOws(rest.substr(sp2 + 1));
    // Without leading digits the code stays 0, and a blank line after such a status does not end
    // the head.
    std::from_chars(out.codeText.data(), out.codeText.data() + out.codeText.size(), out.code);
    code_ = out.code;
    done_ = false;
    return out;
  }
  if (bare.empty()) {
    // The `!done_` test makes a second blank line, after trailers, come out as Other and not as
    // another End.
    if (code_ >= 200 && !done_) {
      done_ = true;
      out.kind = ReplyHeadLine::Kind::End;
    }
    return out;
  }
  if (done_) return out;  // a trailer
  auto colon = bare.find(':');
  if (colon == std::string_view::npos || colon == 0) return out;
  out.kind = ReplyHeadLine::Kind::Field;
  out.name = bare.substr(0, colon);
  out.value = trimOws(bare.substr(colon + 1));
  return out;
}

bool SuppressConnectHeaders(const CurlApi& api, CURL* easy) {
  return api.easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK;
}

}  // namespace orvex::util
