// Fixed tables of the storage protocol, built once and read-only afterwards.
#pragma once

#include <string_view>
#include <unordered_map>

namespace orvex::vltclient {

// Lower-case request headers the pipeline sends besides prefixed ones, and
// the ones the request-header log summary lists.
bool IsKeptRequestHeader(std::string_view lowerName);
// Lower-case reply headers (prefix removed) the reply-header summary lists.
bool IsLoggedResponseHeader(std::string_view lowerName);
// Lower-case query parameter names signed into the V2 and native canonical
// resource.
bool IsSignedSubResource(std::string_view lowerName);
// Lower-case file extension (no dot) to content type.
const std::unordered_map<std::string_view, std::string_view>& ContentTypesByExtension();

}  // namespace orvex::vltclient
