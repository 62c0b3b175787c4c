#include "util/gcm_cipher.h"

#include <mutex>
#include <optional>

#include <fmt/format.h>
#include <gcrypt.h>
#include <openssl/crypto.h>

namespace orvex::util {
namespace {

constexpr std::size_t kTagLen = 16;

common::CliErrorType Plain(std::string text) { return common::CliErrorType{std::move(text)}; }

// The library must be initialised once before its first use; nothing here
// needs its secure memory.
bool EnsureGcrypt() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      if (!gcry_check_version(GCRYPT_VERSION)) return;
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    ready = true;
  });
  return ready;
}

struct Handle {
  gcry_cipher_hd_t hd = nullptr;
  ~Handle() {
    if (hd) gcry_cipher_close(hd);  // also wipes the key schedule
  }
};

// Opens a GCM handle keyed with `key` and `nonce`, additional data fed.
std::optional<common::CliErrorType> Setup(Handle& h, GcmCipher cipher, std::string_view key, std::string_view nonce,
                                          std::string_view aad) {
  if (nonce.empty()) return Plain(fmt::format("gcm: invalid nonce size {}", nonce.size()));
  if (!EnsureGcrypt()) return Plain(fmt::format("{}-gcm: cipher library unavailable", cipher.name));
  // Any nonce length other than 12 bytes is reduced to the counter block by GHASH.
  if (gcry_cipher_open(&h.hd, cipher.algorithm, GCRY_CIPHER_MODE_GCM, 0) != 0 ||
      gcry_cipher_setkey(h.hd, key.data(), key.size()) != 0 ||
      gcry_cipher_setiv(h.hd, nonce.data(), nonce.size()) != 0 ||
      (!aad.empty() && gcry_cipher_authenticate(h.hd, aad.data(), aad.size()) != 0))
    return Plain(fmt::format("{}-gcm: cipher set-up failed", cipher.name));
  return std::nullopt;
}

}  // namespace

common::Result<std::string> GcmSeal(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                    std::string_view plain, std::string_view aad) {
  Handle h;
  if (auto err = Setup(h, cipher, key, nonce, aad)) return common::Fail(*err);
  std::string out(plain.size() + kTagLen, '\0');
  gcry_cipher_final(h.hd);
  if (gcry_cipher_encrypt(h.hd, out.data(), plain.size(), plain.data(), plain.size()) != 0 ||
      gcry_cipher_gettag(h.hd, out.data() + plain.size(), kTagLen) != 0) {
    OPENSSL_cleanse(out.data(), out.size());
    return common::Fail(Plain(fmt::format("{}-gcm: encryption failed", cipher.name)));
  }
  return out;
}

common::Result<std::string> GcmOpen(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                    std::string_view sealed, std::string_view aad) {
  Handle h;
  if (auto err = Setup(h, cipher, key, nonce, aad)) return common::Fail(*err);
  if (sealed.size() < kTagLen) return common::Fail(Plain("gcm: message authentication failed"));
  const std::size_t bodyLen = sealed.size() - kTagLen;
  std::string out(bodyLen, '\0');
  gcry_cipher_final(h.hd);
  if (gcry_cipher_decrypt(h.hd, out.data(), bodyLen, sealed.data(), bodyLen) != 0 ||
      gcry_cipher_checktag(h.hd, sealed.data() + bodyLen, kTagLen) != 0) {
    // Never hand out plain text that did not authenticate.
    OPENSSL_cleanse(out.data(), out.size());
    return common::Fail(Plain("gcm: message authentication failed"));
  }
  return out;
}

}  // namespace orvex::util
