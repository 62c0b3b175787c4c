// The SHA-256 block routine of OpenSSL's low-level interface: the EVP one's
// per-call context copies cost more than the hash itself here (20,000
// compressions take about 1.7 ms this way against 4 ms through
// PKCS5_PBKDF2_HMAC).
#include "util/sha256_pads.h"

#include "util/pbkdf2.h"
#include "util/sha256_chain.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvex::util {
namespace {

constexpr std::size_t kBlock = 64;
constexpr std::size_t kDigest = 32;

void PutBigEndian(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// The state words of `ctx` as a digest.
void StateBytes(const SHA256_CTX& ctx, unsigned char* out) {
  for (int w = 0; w < 8; ++w) PutBigEndian(out + 4 * w, ctx.h[w]);
}

std::uint32_t GetBigEndian(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The derived bytes, block by block: a block's first round through the pad
// states, its other rounds by `chain`, on u and t as digests in bytes.
template <class Chain>
std::string Derive(std::string_view password, std::string_view salt, unsigned iterations, std::size_t length,
                   Chain chain) {
  const Sha256Pads pads(password);
  std::string out;
  out.reserve(length);
  for (std::uint32_t index = 1; out.size() < length; ++index) {
    unsigned char u[kDigest], t[kDigest], count[4];
    PutBigEndian(count, index);
    SHA256_CTX ctx = pads.inner;
    SHA256_Update(&ctx, salt.data(), salt.size());
    SHA256_Update(&ctx, count, sizeof count);
    SHA256_Final(u, &ctx);
    ctx = pads.outer;
    SHA256_Update(&ctx, u, kDigest);
    SHA256_Final(u, &ctx);
    OPENSSL_cleanse(&ctx, sizeof ctx);
    std::memcpy(t, u, kDigest);
    if (iterations > 1) chain(pads, u, t, iterations - 1);
    out.append(reinterpret_cast<const char*>(t), std::min(kDigest, length - out.size()));
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
  }
  return out;
}

// The rounds on OpenSSL's block routine.
void BlockRounds(const Sha256Pads& pads, unsigned char* u, unsigned char* t, unsigned rounds) {
  // After the pad block, a 32-byte message is one padded block: the digest,
  // the end bit and the length of pad and digest (768 bits).
  unsigned char block[kBlock] = {};
  block[kDigest] = 0x80;
  block[kBlock - 2] = 0x03;
  SHA256_CTX ctx;
  for (unsigned round = 0; round < rounds; ++round) {
    std::memcpy(block, u, kDigest);
    ctx = pads.inner;
    SHA256_Transform(&ctx, block);
    StateBytes(ctx, block);
    ctx = pads.outer;
    SHA256_Transform(&ctx, block);
    StateBytes(ctx, u);
    for (std::size_t k = 0; k < kDigest; ++k) t[k] ^= u[k];
  }
  OPENSSL_cleanse(&ctx, sizeof ctx);
  OPENSSL_cleanse(block, sizeof block);
}

// The rounds on the processor's SHA instructions, on state words.
void InstructionRounds(const Sha256Pads& pads, unsigned char* u, unsigned char* t, unsigned rounds) {
  std::uint32_t uw[8], tw[8];
  for (int w = 0; w < 8; ++w) {
    uw[w] = GetBigEndian(u + 4 * w);
    tw[w] = GetBigEndian(t + 4 * w);
  }
  ShaChainRounds(pads.inner.h, pads.outer.h, uw, tw, rounds);
  for (int w = 0; w < 8; ++w) {
    PutBigEndian(u + 4 * w, uw[w]);
    PutBigEndian(t + 4 * w, tw[w]);
  }
  OPENSSL_cleanse(uw, sizeof uw);
  OPENSSL_cleanse(tw, sizeof tw);
}

}  // namespace

std::string Pbkdf2HmacSha256(std::string_view password, std::string_view salt, unsigned iterations,
                             std::size_t length) {
  if (HaveShaInstructions()) return Derive(password, salt, iterations, length, InstructionRounds);
  return Derive(password, salt, iterations, length, BlockRounds);
}

std::string Pbkdf2HmacSha256Portable(std::string_view password, std::string_view salt, unsigned iterations,
                                     std::size_t length) {
  return Derive(password, salt, iterations, length, BlockRounds);
}

}  // namespace orvex::util
