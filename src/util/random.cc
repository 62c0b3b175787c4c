/*
 * Draws random bytes in pools of 64 and turns the accepted ones into characters by remainder until
 * the count is reached. The bytes come through one process-wide function pointer that can be
 * replaced.
 */
#include "util/random.h"

#include <array>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "common/messages.h"

namespace orvex::util {
namespace {

bool SystemRandomBytes(unsigned char* buf, std::size_t len) {
  while (len > 0) {
    // RAND_bytes takes an int length, so larger requests go in pieces of 1 MiB.
    const int chunk = len > (1u << 20) ? (1 << 20) : static_cast<int>(len);
    if (RAND_bytes(buf, chunk) != 1) return false;
    buf += chunk;
    len -= static_cast<std::size_t>(chunk);
  }
  return true;
}

RandomBytesFn randomSource = &SystemRandomBytes;

// Bytes from 248 up are dropped: 248 = 4 * 62, so the rest map evenly onto
// the alphabet and no character is favoured.
constexpr unsigned kAcceptBelow = 256 - 256 % kRandomAlphabet.size();

}  // namespace

void SetRandomBytesSource(RandomBytesFn fn) { randomSource = fn ? fn : &SystemRandomBytes; }

common::Result<std::string> GenerateRandomData(std::size_t count) {
  std::string out;
  // With the room reserved, push_back never reallocates, so no earlier copy of the text is left in
  // freed memory, out of reach of the wipe on failure.
  out.reserve(count);
  std::array<unsigned char, 64> pool;
  while (out.size() < count) {
    if (!randomSource(pool.data(), pool.size())) {
      OPENSSL_cleanse(out.data(), out.size());
      OPENSSL_cleanse(pool.data(), pool.size());
      return common::Fail(common::CliErrorType{common::GetMessage("CONFIG_SET_FAILED")});
    }
    for (unsigned char b : pool) {
      if (out.size() == count) break;
      if (b < kAcceptBelow) out.push_back(kRandomAlphabet[b % kRandomAlphabet.size()]);
    }
  }
  OPENSSL_cleanse(pool.data(), pool.size());
  return out;
}

}  // namespace orvex::util
