// Small text helpers shared inside the storage library (trimming and case
// are common/text.h's).
#pragma once

#include <string>
#include <string_view>

namespace orvex::vltclient {

// Whether `s` holds CR or LF (never allowed in a header name or value).
bool HasLineBreak(std::string_view s);
// `text` with every occurrence of `secret` replaced by "******".
std::string MaskSecret(std::string text, std::string_view secret);

}  // namespace orvex::vltclient
