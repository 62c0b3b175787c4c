// The SHA-256 block routine of OpenSSL's low-level interface: the EVP one's
// per-call context copies cost more than the hash itself here (20,000
// compressions take about 1.7 ms this way against 4 ms through
// PKCS5_PBKDF2_HMAC).
#include "util/sha256_pads.h"

#include "util/pbkdf2.h"
#include "util/sha256_chain.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// The most blocks derived side by side.
constexpr int kLanes = kShaLanes;

// The derived bytes in groups of up to kLanes blocks: each block's first
// round through the pad states, its other rounds by `chain`, which runs the
// group's blocks side by side on their u and t as digests in bytes. The
// groups are independent: threads of their own take them, as many as the
// processor runs at once, so a long key takes the time of one group.
template <class Chain>
std::string Derive(std::string_view password, std::string_view salt, unsigned iterations, std::size_t length,
                   Chain chain) {
  const Sha256Pads pads(password);
  const std::size_t blocks = (length + kDigest - 1) / kDigest;
  const std::size_t groups = (blocks + kLanes - 1) / kLanes;
  std::string out(blocks * kDigest, '\0');
  auto derive = [&](std::size_t group) {
    const std::size_t first = group * kLanes;
    const int lanes = static_cast<int>(std::min<std::size_t>(blocks - first, kLanes));
    unsigned char u[kLanes][kDigest], t[kLanes][kDigest], count[4];
    for (int l = 0; l < lanes; ++l) {
      PutBigEndian(count, static_cast<std::uint32_t>(first + l + 1));
      SHA256_CTX ctx = pads.inner;
      SHA256_Update(&ctx, salt.data(), salt.size());
      SHA256_Update(&ctx, count, sizeof count);
      SHA256_Final(u[l], &ctx);
      ctx = pads.outer;
      SHA256_Update(&ctx, u[l], kDigest);
      SHA256_Final(u[l], &ctx);
      OPENSSL_cleanse(&ctx, sizeof ctx);
      std::memcpy(t[l], u[l], kDigest);
    }
    if (iterations > 1) chain(pads, u, t, lanes, iterations - 1);
    std::memcpy(out.data() + first * kDigest, t, lanes * kDigest);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
  };
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t g; (g = next.fetch_add(1)) < groups;) derive(g);
  };
  std::vector<std::thread> helpers;
  const std::size_t most = std::min<std::size_t>(groups, std::max(1u, std::thread::hardware_concurrency()));
  for (std::size_t i = 1; i < most; ++i) {
    // A thread that cannot start leaves its groups to the others.
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (auto& h : helpers) h.join();
  if (length < out.size()) {
    OPENSSL_cleanse(out.data() + length, out.size() - length);
    out.resize(length);
  }
  return out;
}

// The rounds on OpenSSL's block routine, a block at a time.
void BlockRounds(const Sha256Pads& pads, unsigned char (*us)[kDigest], unsigned char (*ts)[kDigest], int lanes,
                 unsigned rounds) {
  // After the pad block, a 32-byte message is one padded block: the digest,
  // the end bit and the length of pad and digest (768 bits).
  unsigned char block[kBlock] = {};
  block[kDigest] = 0x80;
  block[kBlock - 2] = 0x03;
  SHA256_CTX ctx;
  for (int l = 0; l < lanes; ++l) {
    unsigned char* u = us[l];
    unsigned char* t = ts[l];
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
  }
  OPENSSL_cleanse(&ctx, sizeof ctx);
  OPENSSL_cleanse(block, sizeof block);
}

// The rounds on the processor's SHA instructions, on state words, the
// group's blocks side by side.
void InstructionRounds(const Sha256Pads& pads, unsigned char (*u)[kDigest], unsigned char (*t)[kDigest], int lanes,
                       unsigned rounds) {
  std::uint32_t uw[kLanes][8], tw[kLanes][8];
  for (int l = 0; l < lanes; ++l) {
    for (int w = 0; w < 8; ++w) {
      uw[l][w] = GetBigEndian(u[l] + 4 * w);
      tw[l][w] = GetBigEndian(t[l] + 4 * w);
    }
  }
  ShaChainRounds(pads.inner.h, pads.outer.h, uw, tw, lanes, rounds);
  for (int l = 0; l < lanes; ++l) {
    for (int w = 0; w < 8; ++w) {
      PutBigEndian(u[l] + 4 * w, uw[l][w]);
      PutBigEndian(t[l] + 4 * w, tw[l][w]);
    }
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
