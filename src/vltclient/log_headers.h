// One-line header summaries for the library log's DEBUG lines.
#pragma once

#include <string>

#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

// "Name: [value]" for each header of the request allow-list, joined by a
// blank: never Authorization, a token or any prefixed header.
std::string logRequestHeader(const HeaderMap& headers);
// "Name: [value]" for the reply headers worth following (content type,
// ETag, length, date, server, request id, ...), prefixes ignored.
std::string logResponseHeader(const HeaderMap& headers);

}  // namespace orvex::vltclient
