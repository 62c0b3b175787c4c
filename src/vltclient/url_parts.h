// The pieces of a request URL the signatures and redirects need.
#pragma once

#include <string>
#include <vector>

#include "vltclient/client_error.h"

namespace orvex::vltclient {

struct UrlParts {
  std::string scheme;    // lower case
  std::string hostPort;  // as written, with ":port" when present
  std::string rawQuery;  // after "?", without "#..."
};

// Fails for text that is not an absolute http(s) URL with a host.
Result<UrlParts> ParseUrl(const std::string& url);
// "a=1&b" split at "&".
std::vector<std::string> SplitQuery(const std::string& query);

}  // namespace orvex::vltclient

namespace orvex::vltclient {

// `url` with the values of its signature and security-token parameters
// replaced by "******", for the log.
std::string MaskUrlForLog(const std::string& url);
// The absolute URL a redirect's Location names, relative to `current`;
// fails for a location that is not http(s).
Result<std::string> ResolveLocation(const std::string& current, const std::string& location);

}  // namespace orvex::vltclient
