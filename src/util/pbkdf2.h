// PBKDF2 (RFC 8018). The SHA-256 form has the HMAC pad states computed once,
// so a round costs two SHA-256 compressions and no allocation; on the
// processor's SHA instructions where it has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::util {

// The `length` bytes derived from `password` and `salt` in `iterations`
// rounds (0 counts as 1). Equal to every other PBKDF2-HMAC-SHA256.
std::string Pbkdf2HmacSha256(std::string_view password, std::string_view salt, unsigned iterations,
                             std::size_t length);

// The same, never on the processor's SHA instructions: the path of the
// processors without them, for the tests.
std::string Pbkdf2HmacSha256Portable(std::string_view password, std::string_view salt, unsigned iterations,
                                     std::size_t length);

// The same with HMAC-SHA1 (older key material asks for it), through OpenSSL.
std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, unsigned iterations,
                           std::size_t length);

}  // namespace orvex::util
