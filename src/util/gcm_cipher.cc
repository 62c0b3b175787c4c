#include "util/gcm_cipher.h"

#include <mutex>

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

// The last keyed handle of this thread. A run opens every value of the
// configuration under the one work key, and keying a handle (the key schedule
// and the GHASH tables) is most of the cost of opening a short value, so the
// handle is kept and only reset between messages.
class KeyedHandle {
 public:
  KeyedHandle() = default;
  KeyedHandle(const KeyedHandle&) = delete;
  KeyedHandle& operator=(const KeyedHandle&) = delete;
  ~KeyedHandle() { Drop(); }

  // A handle keyed with `key`, in the state right after keying; nullptr when
  // the library refuses the cipher or the key.
  gcry_cipher_hd_t For(GcmCipher cipher, std::string_view key) {
    if (hd_ != nullptr && algorithm_ == cipher.algorithm && key_ == key && gcry_cipher_reset(hd_) == 0) return hd_;
    Drop();
    if (gcry_cipher_open(&hd_, cipher.algorithm, GCRY_CIPHER_MODE_GCM, 0) != 0) {
      hd_ = nullptr;
      return nullptr;
    }
    if (gcry_cipher_setkey(hd_, key.data(), key.size()) != 0) {
      Drop();
      return nullptr;
    }
    algorithm_ = cipher.algorithm;
    key_.assign(key);
    return hd_;
  }

 private:
  void Drop() {
    if (hd_ != nullptr) gcry_cipher_close(hd_);  // also wipes the key schedule
    hd_ = nullptr;
    OPENSSL_cleanse(key_.data(), key_.size());
    key_.clear();
  }

  gcry_cipher_hd_t hd_ = nullptr;
  int algorithm_ = 0;
  std::string key_;
};

// The keyed handle for `key`, its nonce set and additional data fed.
common::Result<gcry_cipher_hd_t> Setup(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                       std::string_view aad) {
  if (nonce.empty()) return common::Fail(Plain(fmt::format("gcm: invalid nonce size {}", nonce.size())));
  if (!EnsureGcrypt()) return common::Fail(Plain(fmt::format("{}-gcm: cipher library unavailable", cipher.name)));
  thread_local KeyedHandle keyed;
  gcry_cipher_hd_t hd = keyed.For(cipher, key);
  // Any nonce length other than 12 bytes is reduced to the counter block by GHASH.
  if (hd == nullptr || gcry_cipher_setiv(hd, nonce.data(), nonce.size()) != 0 ||
      (!aad.empty() && gcry_cipher_authenticate(hd, aad.data(), aad.size()) != 0))
    return common::Fail(Plain(fmt::format("{}-gcm: cipher set-up failed", cipher.name)));
  return hd;
}

}  // namespace

common::Result<std::string> GcmSeal(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                    std::string_view plain, std::string_view aad) {
  auto hd = Setup(cipher, key, nonce, aad);
  if (!hd) return common::Fail(hd.error());
  std::string out(plain.size() + kTagLen, '\0');
  gcry_cipher_final(*hd);
  if (gcry_cipher_encrypt(*hd, out.data(), plain.size(), plain.data(), plain.size()) != 0 ||
      gcry_cipher_gettag(*hd, out.data() + plain.size(), kTagLen) != 0) {
    OPENSSL_cleanse(out.data(), out.size());
    return common::Fail(Plain(fmt::format("{}-gcm: encryption failed", cipher.name)));
  }
  return out;
}

common::Result<std::string> GcmOpen(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                    std::string_view sealed, std::string_view aad) {
  auto hd = Setup(cipher, key, nonce, aad);
  if (!hd) return common::Fail(hd.error());
  if (sealed.size() < kTagLen) return common::Fail(Plain("gcm: message authentication failed"));
  const std::size_t bodyLen = sealed.size() - kTagLen;
  std::string out(bodyLen, '\0');
  gcry_cipher_final(*hd);
  if (gcry_cipher_decrypt(*hd, out.data(), bodyLen, sealed.data(), bodyLen) != 0 ||
      gcry_cipher_checktag(*hd, sealed.data() + bodyLen, kTagLen) != 0) {
    // Never hand out plain text that did not authenticate.
    OPENSSL_cleanse(out.data(), out.size());
    return common::Fail(Plain("gcm: message authentication failed"));
  }
  return out;
}

}  // namespace orvex::util
