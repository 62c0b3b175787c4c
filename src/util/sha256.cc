/*
 * Hashes with OpenSSL's low-level SHA-256 calls. The HMAC works on copies of the prepared pad
 * states, so one Sha256Pads serves many messages.
 */
#include "util/sha256_pads.h"  // first: it allows the low-level interface

#include "util/sha256.h"

namespace orvex::util {

Sha256Digest Sha256(std::string_view data) {
  Sha256Digest out;
  SHA256_CTX ctx;
  SHA256_Init(&ctx);
  SHA256_Update(&ctx, data.data(), data.size());
  SHA256_Final(out.data(), &ctx);
  return out;
}

Sha256Digest HmacSha256(const Sha256Pads& pads, std::string_view data) {
  Sha256Digest out;
  SHA256_CTX ctx = pads.inner;
  SHA256_Update(&ctx, data.data(), data.size());
  SHA256_Final(out.data(), &ctx);
  ctx = pads.outer;
  // The inner digest is the outer message; it is absorbed here before the final step overwrites
  // the same buffer.
  SHA256_Update(&ctx, out.data(), out.size());
  SHA256_Final(out.data(), &ctx);
  OPENSSL_cleanse(&ctx, sizeof ctx);
  return out;
}

Sha256Digest HmacSha256(std::string_view key, std::string_view data) { return HmacSha256(Sha256Pads(key), data); }

}  // namespace orvex::util
