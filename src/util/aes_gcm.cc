/*
 * Binds the shared GCM routines to AES. Sealing and opening both go through CipherFor(), so they
 * accept the same key and nonce lengths and refuse others before any cipher work.
 */
#include "util/aes_gcm.h"

#include <fmt/format.h>
#include <gcrypt.h>

#include "util/gcm_cipher.h"

namespace orvex::util {
namespace {

// The longest nonce accepted, as the files written so far may hold.
constexpr std::size_t kMaxNonceLen = 128;

// The cipher of a key length, after checking both lengths.
common::Result<GcmCipher> CipherFor(std::string_view key, std::string_view nonce) {
  GcmCipher cipher{0, "aes"};
  // The key is checked before the nonce, so when both are wrong the error names the key size.
  switch (key.size()) {
    case 16: cipher.algorithm = GCRY_CIPHER_AES128; break;
    case 24: cipher.algorithm = GCRY_CIPHER_AES192; break;
    case 32: cipher.algorithm = GCRY_CIPHER_AES256; break;
    default: return common::Fail(common::CliErrorType{fmt::format("aes: invalid key size {}", key.size())});
  }
  // Lengths 1 and 128 pass, 0 and 129 do not.
  if (nonce.empty() || nonce.size() > kMaxNonceLen)
    return common::Fail(common::CliErrorType{fmt::format("gcm: invalid nonce size {}", nonce.size())});
  return cipher;
}

}  // namespace

common::Result<std::string> AesGcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad) {
  // A repeated nonce is not noticed here. GCM needs a different one for each message under the
  // same key, and the caller has to see to that.
  auto cipher = CipherFor(key, nonce);
  if (!cipher) return common::Fail(cipher.error());
  return GcmSeal(*cipher, key, nonce, plain, aad);
}

common::Result<std::string> AesGcmOpen(std::string_view key, std::string_view nonce, std::string_view sealed,
                                       std::string_view aad) {
  auto cipher = CipherFor(key, nonce);
  if (!cipher) return common::Fail(cipher.error());
  return GcmOpen(*cipher, key, nonce, sealed, aad);
}

}  // namespace orvex::util
