/*
 * Encrypts and decrypts text with AES-CBC through OpenSSL's EVP interface, with Base64 on the
 * stored side. Padding is added and checked here rather than by OpenSSL, so Cbc sees whole blocks
 * only and AesDecrypt chooses the error for a bad ending. Both directions check the key size and
 * the IV length before Cbc, which passes bare pointers on.
 */
#include "storagetool/encrypt/aes_cbc.h"

#include <memory>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "util/base64.h"

namespace orvex::storagetool::encrypt {
namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The key length alone picks the variant; nullptr marks a length AES does not have, and the
// callers turn it into their key size error.
const EVP_CIPHER* CbcFor(size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// Raw CBC over whole blocks, no padding of OpenSSL's own.
bool Cbc(bool encrypt, std::string_view in, std::string_view key, std::string_view iv, std::string& out) {
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), CbcFor(key.size()), nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  out.assign(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // With padding off, the final call adds no bytes and fails if a partial block is left, so the
  // output is as long as the input.
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
    return false;
  }
  out.resize(size_t(n + tail));
  return true;
}

}  // namespace

std::string PKCS5Padding(std::string_view data, size_t blockSize) {
  // The result is 1 to blockSize, never 0: 3 bytes in blocks of 16 get 13 bytes of value 13, and
  // 16 bytes get a whole extra block. Decryption can therefore always read a count from the last
  // byte. blockSize must not be 0, and must fit in one byte.
  const size_t n = blockSize - data.size() % blockSize;
  std::string out(data);
  out.append(n, static_cast<char>(n));
  return out;
}

common::Result<std::string> Base64Decode(std::string_view text) {
  auto bytes = util::Base64Decode(text);
  if (bytes) return std::move(*bytes);
  return common::Fail(common::CliErrorType{fmt::format("illegal base64 data at input byte {}", bytes.error().offset)});
}

common::Result<std::string> AesEncrypt(std::string_view text, std::string_view key, std::string_view iv) {
  if (!CbcFor(key.size())) return common::Fail(common::CliErrorType{fmt::format("crypto/aes: invalid key size {}", key.size())});
  std::string cipher;
  if (iv.size() != 16 || !Cbc(true, PKCS5Padding(text, 16), key, iv, cipher)) {
    return common::Fail(common::CliErrorType{"cipher.NewCBCEncrypter: IV length must equal block size"});
  }
  return util::Base64Encode(cipher);
}

common::Result<std::string> AesDecrypt(std::string_view base64, std::string_view key, std::string_view iv) {
  auto cipher = Base64Decode(base64);
  if (!cipher) return common::Fail(cipher.error());
  if (!CbcFor(key.size())) return common::Fail(common::CliErrorType{fmt::format("crypto/aes: invalid key size {}", key.size())});
  const common::CliErrorType panic{"AesDecrypt Panic"};
  std::string plain;
  // The order matters: the IV length is checked before Cbc reads 16 bytes from its pointer, and an
  // empty text is turned away so that plain.back() below has a byte to read.
  if (iv.size() != 16 || cipher->empty() || cipher->size() % 16 != 0 || !Cbc(false, *cipher, key, iv, plain)) {
    return common::Fail(panic);
  }
  const size_t n = static_cast<unsigned char>(plain.back());
  if (n < 1 || n > 16 || n > plain.size()) return common::Fail(panic);
  // Every padding byte must agree, not just the last: an ending of 7, 3, 3 is refused, because n
  // is 3 and the third byte from the end is 7.
  for (size_t i = plain.size() - n; i < plain.size(); ++i) {
    if (static_cast<unsigned char>(plain[i]) != n) return common::Fail(panic);
  }
  plain.resize(plain.size() - n);
  return plain;
}

}  // namespace orvex::storagetool::encrypt
