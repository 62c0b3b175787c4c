// Ids that go into a request path as one segment.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::clusteraccess::gateway {

// `id` as one percent-encoded path segment. Refuses an id holding "/" and
// the ids "." and "..", which would name another resource once the path is
// read back: `invalid <what> "<id>"`. An empty id stays empty.
common::Result<std::string> PathSegment(std::string_view what, std::string_view id);

}  // namespace orvex::clusteraccess::gateway
