// Small text helpers shared inside the storage library.
#pragma once

#include <string>
#include <string_view>

namespace orvex::vltclient {

// `s` without surrounding white space (blank, tab, CR, LF, VT, FF).
std::string TrimSpace(std::string_view s);
// ASCII lower case.
std::string ToLower(std::string_view s);
// Whether `s` holds CR or LF (never allowed in a header name or value).
bool HasLineBreak(std::string_view s);
// `text` with every occurrence of `secret` replaced by "******".
std::string MaskSecret(std::string text, std::string_view secret);

}  // namespace orvex::vltclient
