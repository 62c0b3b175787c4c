// The cluster service's error body and its decoder.
#pragma once

#include "clusteraccess/rest/result.h"

namespace orvex::clusteraccess::gateway {

struct QKEErrorResponse : rest::ErrorDecoder {
  std::string ErrorCode;     // "errorCode"
  std::string ErrorMessage;  // "errorMessage"

  // (errorCode, errorMessage) of the body; an empty or non-JSON body gives
  // two empty texts, a missing key keeps this record's value.
  std::pair<std::string, std::string> Decode(std::string_view body) const override;
};

}  // namespace orvex::clusteraccess::gateway
