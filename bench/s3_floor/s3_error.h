// A request that fails gets an S3 error answer: its HTTP status, the S3 code
// the tools act on, and a message for a person reading the log.
#pragma once

#include <expected>
#include <string>

namespace orvex::s3floor {

struct S3Error {
  int status = 500;
  std::string code;
  std::string message;
  // The connection cannot be trusted after this error (a malformed frame).
  bool closes = false;
};

template <class T = void>
using S3Result = std::expected<T, S3Error>;

inline std::unexpected<S3Error> Fail(int status, std::string code, std::string message, bool closes = false) {
  return std::unexpected<S3Error>(S3Error{status, std::move(code), std::move(message), closes});
}

// A malformed request: answered with 400, then the connection closes.
inline std::unexpected<S3Error> BadFrame(std::string message) {
  return Fail(400, "BadRequest", std::move(message), true);
}

}  // namespace orvex::s3floor
