// Replies built in memory for the parser tests.
#pragma once

#include <memory>
#include <string>

#include "vltclient/body_reader.h"
#include "vltclient/reply_parse.h"

namespace orvex::vltclient::testing {

inline HttpReply makeReply(int code, std::string status, HeaderMap headers, std::string body) {
  HttpReply r;
  r.statusCode = code;
  r.status = std::move(status);
  r.headers = std::move(headers);
  if (!body.empty()) r.body = std::make_unique<StringReader>(std::move(body));
  return r;
}

// Decodes `body` as the successful XML reply of `out`'s operation.
inline Result<void> decodeXmlReply(const std::string& body, BaseModel& out, HeaderMap headers = {}) {
  HttpReply r = makeReply(200, "200 OK", std::move(headers), body);
  return ParseResponseToBaseModel(r, out, true, false);
}

}  // namespace orvex::vltclient::testing
