#include "util/aes_gcm.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace orvex::util {
namespace {

constexpr std::size_t kTagLen = 16;
// OpenSSL's GCM keeps the nonce in a fixed buffer of this size.
constexpr std::size_t kMaxNonceLen = 128;
// EVP takes int lengths; longer inputs go through in pieces.
constexpr std::size_t kChunk = 1u << 30;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const EVP_CIPHER* CipherForKey(std::size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_gcm();
    case 24: return EVP_aes_192_gcm();
    case 32: return EVP_aes_256_gcm();
    default: return nullptr;
  }
}

common::CliErrorType Plain(std::string text) { return common::CliErrorType{std::move(text)}; }

// Sets up `ctx` for one operation; the caller has checked the lengths.
bool InitCtx(EVP_CIPHER_CTX* ctx, bool encrypt, std::string_view key, std::string_view nonce,
             std::string_view aad) {
  const EVP_CIPHER* cipher = CipherForKey(key.size());
  if (EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1) return false;
  // Must precede the nonce: anything but 12 bytes switches to the GHASH-derived counter.
  if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) != 1) return false;
  if (EVP_CipherInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                        reinterpret_cast<const unsigned char*>(nonce.data()), -1) != 1)
    return false;
  for (std::size_t off = 0; off < aad.size(); off += kChunk) {
    const int n = static_cast<int>(std::min(kChunk, aad.size() - off));
    int outl = 0;
    if (EVP_CipherUpdate(ctx, nullptr, &outl, reinterpret_cast<const unsigned char*>(aad.data() + off), n) != 1)
      return false;
  }
  return true;
}

bool Transform(EVP_CIPHER_CTX* ctx, std::string_view in, unsigned char* out) {
  for (std::size_t off = 0; off < in.size(); off += kChunk) {
    const int n = static_cast<int>(std::min(kChunk, in.size() - off));
    int outl = 0;
    if (EVP_CipherUpdate(ctx, out + off, &outl, reinterpret_cast<const unsigned char*>(in.data() + off), n) != 1 ||
        outl != n)
      return false;
  }
  return true;
}

std::optional<common::CliErrorType> CheckLengths(std::string_view key, std::string_view nonce) {
  if (!CipherForKey(key.size())) return Plain(fmt::format("aes: invalid key size {}", key.size()));
  if (nonce.empty() || nonce.size() > kMaxNonceLen)
    return Plain(fmt::format("gcm: invalid nonce size {}", nonce.size()));
  return std::nullopt;
}

}  // namespace

common::Result<std::string> AesGcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad) {
  if (auto err = CheckLengths(key, nonce)) return common::Fail(*err);
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  std::string out(plain.size() + kTagLen, '\0');
  auto* outp = reinterpret_cast<unsigned char*>(out.data());
  int finl = 0;
  if (!ctx || !InitCtx(ctx.get(), true, key, nonce, aad) || !Transform(ctx.get(), plain, outp) ||
      EVP_CipherFinal_ex(ctx.get(), outp + plain.size(), &finl) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, outp + plain.size()) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    return common::Fail(Plain("aes-gcm: encryption failed"));
  }
  return out;
}

common::Result<std::string> AesGcmOpen(std::string_view key, std::string_view nonce, std::string_view sealed,
                                       std::string_view aad) {
  if (auto err = CheckLengths(key, nonce)) return common::Fail(*err);
  if (sealed.size() < kTagLen) return common::Fail(Plain("gcm: message authentication failed"));
  const std::string_view body = sealed.substr(0, sealed.size() - kTagLen);
  std::string tag(sealed.substr(body.size()));
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  std::string out(body.size(), '\0');
  int finl = 0;
  unsigned char finbuf[16];
  if (!ctx || !InitCtx(ctx.get(), false, key, nonce, aad) ||
      !Transform(ctx.get(), body, reinterpret_cast<unsigned char*>(out.data())) ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), finbuf, &finl) != 1) {
    // Never hand out plain text that did not authenticate.
    OPENSSL_cleanse(out.data(), out.size());
    return common::Fail(Plain("gcm: message authentication failed"));
  }
  return out;
}

}  // namespace orvex::util
