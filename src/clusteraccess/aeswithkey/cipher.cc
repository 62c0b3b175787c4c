#include "clusteraccess/aeswithkey/cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "util/hex.h"

namespace orvex::clusteraccess::aeswithkey {
namespace {

constexpr size_t kBlock = 16;

common::CliErrorType Error(std::string message) { return common::CliErrorType{std::move(message)}; }

const EVP_CIPHER* CipherFor(size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// AES-CBC without the library's own padding.
common::Result<std::string> Cbc(bool enc, const std::string& key, std::string_view iv, std::string_view in) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  if (cipher == nullptr) return std::unexpected(Error("crypto/aes: invalid key size " + std::to_string(key.size())));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string out(in.size() + kBlock, '\0');
  int n = 0, tail = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, enc ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail) != 1) {
    return std::unexpected(Error("crypto/aes: cipher failed"));
  }
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

}  // namespace

common::Result<std::string> encrypt(uint32_t id, const std::string& key, std::string_view plain) {
  std::string iv(kBlock, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), static_cast<int>(iv.size())) != 1) {
    return std::unexpected(Error("Encrypt create rand IV failed. crypto/rand: no random bytes"));
  }
  std::string padded(plain);
  const size_t n = kBlock - padded.size() % kBlock;
  padded.append(n, static_cast<char>(n));
  if (CipherFor(key.size()) == nullptr) {
    return std::unexpected(Error("Encrypt create cipher failed. crypto/aes: invalid key size " + std::to_string(key.size())));
  }
  auto sealed = Cbc(true, key, iv, padded);
  if (!sealed) return std::unexpected(Error("Encrypt create cipher failed. " + sealed.error().Error()));
  return util::HexEncodeUpper(U32Bytes(1) + U32Bytes(id) + iv + *sealed);
}

common::Result<std::string> unpadding(std::string data) {
  const size_t n = data.empty() ? 0 : static_cast<uint8_t>(data.back());
  if (n < 1 || n > kBlock) {
    return std::unexpected(Error("unpadding failed, pad number " + std::to_string(n) + " is not correct."));
  }
  if (data.size() < n || static_cast<uint8_t>(data[data.size() - n]) != n) {
    return std::unexpected(Error("unpadding failed, data abnormal, maybe encrypted by other key."));
  }
  data.resize(data.size() - n);
  return data;
}

common::Result<std::string> decrypt(const KeyChain& chain, const std::string& text) {
  if (text.size() < kMinCipherTextLen) {
    return std::unexpected(Error("Decrypt data len " + std::to_string(text.size()) + " is less than minimal len " +
                                 std::to_string(kMinCipherTextLen) + "."));
  }
  std::string raw = text;
  if (static_cast<uint8_t>(text[0]) >= '0') {
    auto bytes = FromHex(text);
    if (!bytes) return std::unexpected(Error("Decrypt change ascii to bits stream failed. " + bytes.error().Error()));
    raw = std::move(*bytes);
  }
  if (raw.size() < kCipherHeaderLen) return std::unexpected(Error("Decrypt parse header failed. unexpected EOF"));
  const uint32_t id = ReadU32(std::string_view(raw).substr(4, 4));
  const std::string iv = raw.substr(8, kBlock);
  auto key = chain.key(id);
  if (!key) return std::unexpected(Error("Decrypt key error. " + key.error().Error()));
  const std::string_view data = std::string_view(raw).substr(kCipherHeaderLen);
  if (data.size() % kBlock != 0) {
    return std::unexpected(Error("Decrypt cipher data len " + std::to_string(data.size()) +
                                 " is not correct, not a multiple of " + std::to_string(kBlock) + "."));
  }
  auto plain = Cbc(false, *key, iv, data);
  if (!plain) return std::unexpected(Error("Decrypt create cipher failed. " + plain.error().Error()));
  auto unpadded = unpadding(std::move(*plain));
  if (!unpadded) return std::unexpected(Error("Decrypt " + unpadded.error().Error()));
  return unpadded;
}

}  // namespace orvex::clusteraccess::aeswithkey
