/*
 * Seals and opens data with SM4 by handing a cipher description to the shared GCM routines. Both
 * entry points check the key length first; the nonce goes on to those routines unchecked.
 */
#include "util/sm4_gcm.h"

#include <fmt/format.h>
#include <gcrypt.h>

#include "util/gcm_cipher.h"

namespace orvex::util {
namespace {

constexpr std::size_t kKeyLen = 16;
constexpr GcmCipher kSm4{GCRY_CIPHER_SM4, "sm4"};

common::Result<void> CheckKey(std::string_view key) {
  // A 32-byte key is refused, not cut to 16. The message gives the size alone, never key bytes.
  if (key.size() != kKeyLen) return common::Fail(common::CliErrorType{fmt::format("sm4: invalid key size {}", key.size())});
  return {};
}

}  // namespace

common::Result<std::string> Sm4GcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad) {
  // The error is wrapped anew because the check returns a Result<void> and this function a
  // Result<std::string>.
  if (auto r = CheckKey(key); !r) return common::Fail(r.error());
  return GcmSeal(kSm4, key, nonce, plain, aad);
}

common::Result<std::string> Sm4GcmOpen(std::string_view key, std::string_view nonce, std::string_view sealed,
                                       std::string_view aad) {
  if (auto r = CheckKey(key); !r) return common::Fail(r.error());
  return GcmOpen(kSm4, key, nonce, sealed, aad);
}

}  // namespace orvex::util
