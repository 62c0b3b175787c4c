/*
 * Computes SHA-256, HMAC-SHA256 and HKDF-SHA256 values. Hashing and HMAC go through the util
 * helpers, and HKDF is driven directly through OpenSSL's EVP_KDF interface. The functions share no
 * state.
 */
#include "model/digest.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include "util/hex.h"
#include "util/sha256.h"

namespace orvex::model {

std::string Sha256Hex(std::string_view data) {
  const util::Sha256Digest md = util::Sha256(data);
  return util::HexEncode(std::string_view(reinterpret_cast<const char*>(md.data()), md.size()));
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  return util::DigestBytes(util::HmacSha256(key, data));
}

common::Result<std::string> HkdfSha256(std::string_view ikm, std::string_view salt, std::string_view info,
                                       size_t length) {
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  EVP_KDF_CTX* ctx = kdf ? EVP_KDF_CTX_new(kdf) : nullptr;
  // The context holds its own reference to the algorithm, so the handle can be released here,
  // before the null check, without leaking on either path.
  EVP_KDF_free(kdf);
  if (ctx == nullptr) return common::Fail(common::CliErrorType{"HKDF is not available"});
  // OSSL_PARAM takes a non-const pointer, hence a local array; the size 0 below makes OpenSSL
  // measure the string itself.
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(ikm.data()), ikm.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.data()), salt.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
      OSSL_PARAM_construct_end(),
  };
  std::string out(length, '\0');
  // HKDF-SHA256 yields at most 255 * 32 = 8160 bytes.
  int ok = EVP_KDF_derive(ctx, reinterpret_cast<unsigned char*>(out.data()), out.size(), params);
  EVP_KDF_CTX_free(ctx);
  if (ok != 1) return common::Fail(common::CliErrorType{"HKDF-SHA256 derivation failed"});
  return out;
}

}  // namespace orvex::model
