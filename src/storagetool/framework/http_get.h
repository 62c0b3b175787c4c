// One GET of the tool's own remote files (feature file, releases), proxies
// taken from the standard environment variables.
#pragma once

#include <string>

#include "common/errors.h"

namespace orvex::storagetool::framework {

struct HttpBody {
  int status = 0;
  std::string body;
};

// The reply of a GET, read whole (at most `limit` bytes). Errors: the
// transport's text, for example "Get \"latest.json\": unsupported protocol
// scheme \"\"" for an address without scheme.
common::Result<HttpBody> HttpGet(const std::string& url, int timeoutSeconds, size_t limit);

}  // namespace orvex::storagetool::framework
