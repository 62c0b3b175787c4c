// PBKDF2 (RFC 8018) with HMAC-SHA1 or HMAC-SHA256.
#pragma once

#include <string>
#include <string_view>

namespace orvex::clusteraccess::pbkdf2 {

enum class Hash { Sha1, Sha256 };

// `keyLen` bytes derived from `password` and `salt` in `iterations` rounds
// (0 counts as 1).
std::string Key(std::string_view password, std::string_view salt, unsigned iterations, size_t keyLen, Hash hash);

}  // namespace orvex::clusteraccess::pbkdf2
