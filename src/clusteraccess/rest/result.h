// The outcome of one gateway request: the whole response, and the one error
// text a failed answer turns into.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clusteraccess/rest/request.h"

namespace orvex::clusteraccess::rest {

// Reads a service's error body: (error code, error message).
class ErrorDecoder {
 public:
  virtual ~ErrorDecoder() = default;
  virtual std::pair<std::string, std::string> Decode(std::string_view body) const = 0;
};

struct Detail {
  std::string ErrCode, ErrMsg;
};

// The identity service's authorization failure found in a 403 body. Its text
// is the text of the error it stands for.
struct IamNewPlaneError {
  std::string EncodedAuthorizationMessage;
  std::vector<Detail> Details;
  std::string ErrCode, ErrMsg;
  common::CliErrorType ErrorRetain;
  const std::string& Error() const { return ErrorRetain.Error(); }
};

struct Result {
  std::string Body;
  model::HttpHeaders Header;
  int StatusCode = 0;
  std::string RequestID;  // the response header "X-Request-Id"
  std::string ErrorCode, ErrorMessage;
  // Set when a 403 body held an identity-service authorization failure.
  std::optional<IamNewPlaneError> IamError;

  // Sends `req` and keeps the answer. A status outside 200..299 fails with
  // "unexpected response code [<status>] when accessing [<method> <url>] in
  // request [<request id>], response body: [<body>]" after `decoder` (when
  // given) filled ErrorCode and ErrorMessage. Send failures come back as Do
  // gives them.
  common::Result<void> PerformRequest(Request& req, const ErrorDecoder* decoder);
  int GetStatusCode() const { return StatusCode; }
};

// For a 403 whose body names an encoded authorization message, the record
// of that failure around `err`; otherwise none (the error stands as it is).
std::optional<IamNewPlaneError> ConvertIamNewPlaneError(const common::CliErrorType& err, int statusCode,
                                                       std::string_view body);

}  // namespace orvex::clusteraccess::rest
