// Temporary signed URLs: a request allowed without credentials until it
// expires, the signature carried in the query.
#pragma once

#include <map>
#include <string>

#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

struct CreateSignedUrlInput {
  std::string Method;
  std::string Bucket;
  std::string Key;  // ignored in the policy form
  std::string Policy;
  std::string SubResource;
  int64_t Expires = 0;  // seconds; 0 or less means 300
  std::map<std::string, std::string> Headers;
  vltclient::QueryParams QueryParams;
};

struct CreateSignedUrlOutput {
  std::string SignedUrl;
  // The headers as signed: the request over the URL must carry exactly these.
  HeaderMap ActualSignedRequestHeaders;
};

}  // namespace orvex::vltclient
