// The two HMAC-SHA256 states after the inner and the outer pad block, on
// OpenSSL's low-level SHA-256 interface (deprecated in favour of EVP, whose
// per-call contexts and look-ups cost more than the hash for short input).
// Shared by the HMAC and PBKDF2 code only; include it before any other
// OpenSSL header.
#pragma once

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstddef>
#include <cstring>
#include <string_view>

namespace orvex::util {

struct Sha256Pads {
  static constexpr std::size_t kBlock = 64;
  SHA256_CTX inner, outer;
  explicit Sha256Pads(std::string_view key) {
    unsigned char k[kBlock] = {};
    if (key.size() > kBlock) {
      SHA256_CTX ctx;
      SHA256_Init(&ctx);
      SHA256_Update(&ctx, key.data(), key.size());
      SHA256_Final(k, &ctx);
      OPENSSL_cleanse(&ctx, sizeof ctx);
    } else if (!key.empty()) {
      std::memcpy(k, key.data(), key.size());
    }
    unsigned char pad[kBlock];
    for (std::size_t i = 0; i < kBlock; ++i) pad[i] = k[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, kBlock);
    for (std::size_t i = 0; i < kBlock; ++i) pad[i] = k[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, kBlock);
    OPENSSL_cleanse(k, sizeof k);
    OPENSSL_cleanse(pad, sizeof pad);
  }
  ~Sha256Pads() {
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
  }
  Sha256Pads(const Sha256Pads&) = delete;
  Sha256Pads& operator=(const Sha256Pads&) = delete;
};

}  // namespace orvex::util
