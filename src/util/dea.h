// The local (at-rest) encryption algorithm and its encryptors: stored
// credentials and the key store are sealed with AES-256-GCM or SM4-GCM.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace orvex::util {

// The algorithm number as stored in "localDea" (by its text form). Values
// without a registry entry, Unset included, are served by AES-GCM.
enum class Dea : std::uint32_t {
  Unset = 0,
  Intl = 1,  // "intl": AES-256-GCM, key 32, nonce 32
  Gm = 2,    // "gm": SM4-GCM, key 16, nonce 32
};

// "intl", "gm", or "unknown" for any other value.
std::string_view DeaString(Dea dea);

// The text form of a registered algorithm; another value gives the plain
// error "not a valid local dea: <number>".
common::Result<std::string> MarshalDeaText(Dea dea);

// "intl" -> Intl, "gm" -> Gm, in any letter case; anything else gives the
// plain error "not a valid local dea: <text as given>".
common::Result<Dea> ParseDea(std::string_view text);

// Reads the stored text form. When the edition lets the user choose the
// algorithm, a text ParseDea refuses gives the plain error
// CONFIG_DEA_VALUE_UNSUPPORT_ERROR (with the command name); on any other
// edition the result is always Intl, whatever the text.
common::Result<Dea> UnmarshalDeaText(std::string_view text, bool editionOffersChoice);

// The supported algorithms in order: Intl, Gm.
std::vector<Dea> GetSupportDea();
// Their text forms in the same order: "intl", "gm".
std::vector<std::string> GetDeaList();

// Plain error texts of the encryptors for empty input.
inline constexpr std::string_view kEmptyPlainTextError = "input text is empty";
inline constexpr std::string_view kEmptyCipherTextError = "cryptData is empty";

// What every failed Decrypt gives: CONFIG_READ_FILE_ERROR wrapping
// CONFIG_DESTROYED_ERROR (with the command name), tagged [USE_ERROR].
common::CliErrorType ConfigDestroyedError();

namespace detail {
// A GCM primitive: seal or open `data` under key, nonce and additional data.
using GcmFn = common::Result<std::string> (*)(std::string_view key, std::string_view nonce,
                                              std::string_view data, std::string_view aad);
}  // namespace detail

// An encryptor of the local algorithm. Keys and nonces are the bytes of
// their texts; cipher text is the sealed text followed by the 16-byte tag.
// Stateless, so one object may be used from several threads.
class DeaEncryptor {
 public:
  virtual ~DeaEncryptor() = default;

  // Opens `cipherText`. Every failure (empty input, refused key length,
  // failed authentication) gives CONFIG_READ_FILE_ERROR wrapping
  // CONFIG_DESTROYED_ERROR, tagged [USE_ERROR].
  virtual common::Result<std::string> Decrypt(std::string_view cipherText, std::string_view key,
                                              std::string_view nonce) const = 0;
  // Seals `plainText`. Empty plain text gives "input text is empty"; a key
  // or nonce length the cipher refuses gives the cipher's own plain error.
  virtual common::Result<std::string> Encrypt(std::string_view plainText, std::string_view key,
                                              std::string_view nonce) const = 0;
  // Key length in bytes, also the length of a work key made for it.
  virtual int GetKeyLen() const = 0;
  // Length in characters of a nonce made for it.
  virtual int GetNonceLen() const = 0;
};

// The two encryptors differ only in their block cipher, given as the GCM
// seal and open primitives (AesEncryptor and Sm4Encryptor name the two).
template <detail::GcmFn Seal, detail::GcmFn Open>
class GcmEncryptor final : public DeaEncryptor {
 public:
  GcmEncryptor(int keyLen, int nonceLen) : keyLen_(keyLen), nonceLen_(nonceLen) {}

  common::Result<std::string> Decrypt(std::string_view cipherText, std::string_view key,
                                      std::string_view nonce) const override {
    auto plain = gcmDecrypt(cipherText, key, nonce);
    if (!plain) return common::Fail(ConfigDestroyedError());
    return plain;
  }
  common::Result<std::string> Encrypt(std::string_view plainText, std::string_view key,
                                      std::string_view nonce) const override {
    return gcmEncrypt(plainText, key, nonce);
  }
  int GetKeyLen() const override { return keyLen_; }
  int GetNonceLen() const override { return nonceLen_; }

  // The raw cipher operations: their errors are not replaced.
  common::Result<std::string> gcmEncrypt(std::string_view plainText, std::string_view key,
                                         std::string_view nonce) const {
    if (plainText.empty()) return common::Fail(common::CliErrorType{std::string(kEmptyPlainTextError)});
    return Seal(key, nonce, plainText, {});
  }
  common::Result<std::string> gcmDecrypt(std::string_view cipherText, std::string_view key,
                                         std::string_view nonce) const {
    if (cipherText.empty()) return common::Fail(common::CliErrorType{std::string(kEmptyCipherTextError)});
    return Open(key, nonce, cipherText, {});
  }

 private:
  int keyLen_;
  int nonceLen_;
};

// The registered encryptor of `dea`, or the AES-GCM {32, 32} one when none
// is registered. The reference stays valid for the whole run.
const DeaEncryptor& GetDeaEncryptor(Dea dea);

struct KeyAndNonce {
  std::string key;
  std::string nonce;
};

// A fresh random work key and nonce (letters and digits) of the lengths of
// GetDeaEncryptor(dea): 32 and 32 for AES, 16 and 32 for SM4. On failure of
// the random source the error of GenerateRandomData.
common::Result<KeyAndNonce> CreateKeyAndNonceByDea(Dea dea);

// The root key of the credential key store: the four components are chained
// by exclusive-or (c0 with c1, then with c2, then with c3) and the result is
// the password of PBKDF2-HMAC-SHA256 with `salt`, 10,000 iterations and the
// key length of GetDeaEncryptor(dea). Returns raw key bytes.
std::string CreateCryptKey(Dea dea, std::string_view salt, std::string_view c0, std::string_view c1,
                           std::string_view c2, std::string_view c3);

}  // namespace orvex::util
