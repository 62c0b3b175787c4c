// SHA-256 and HMAC-SHA256 on OpenSSL's block routines. They need no
// algorithm look-up: the first EVP digest of a process builds OpenSSL's
// table of algorithm names (about 3.5 M instructions, a tenth of a
// millisecond), which a signed call pays for nothing else.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvex::util {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest Sha256(std::string_view data);

// HMAC-SHA256 (RFC 2104) of `data` under `key`; any key length, empty too.
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

// The same under a key whose pad blocks are hashed already (util/sha256_pads.h):
// two blocks less for every message signed under one key.
struct Sha256Pads;
Sha256Digest HmacSha256(const Sha256Pads& pads, std::string_view data);

// The digest as a string of its 32 raw bytes.
inline std::string DigestBytes(const Sha256Digest& md) {
  return std::string(reinterpret_cast<const char*>(md.data()), md.size());
}

}  // namespace orvex::util
