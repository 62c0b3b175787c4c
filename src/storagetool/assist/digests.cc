/*
 * Computes MD5 and SHA-256 sums over OpenSSL's digest contexts. A Digest holds its State through a
 * shared pointer, so copies of one Digest feed and reset the same running sum.
 */
#include "storagetool/assist/digests.h"

#include <openssl/evp.h>

#include "util/hex.h"

namespace orvex::storagetool::assist {

struct Digest::State {
  const EVP_MD* md;
  EVP_MD_CTX* ctx;
  // The algorithm is kept beside the context because Reset needs it to start the context again.
  explicit State(const EVP_MD* m) : md(m), ctx(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx, md, nullptr); }
  ~State() { EVP_MD_CTX_free(ctx); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

Digest Digest::Md5() { return Digest(std::make_shared<State>(EVP_md5())); }
Digest Digest::Sha256() { return Digest(std::make_shared<State>(EVP_sha256())); }

std::string Digest::Sha256Of(std::string_view bytes) {
  Digest d = Sha256();
  d.Update(bytes);
  return d.Sum();
}

void Digest::Update(std::string_view bytes) { EVP_DigestUpdate(state_->ctx, bytes.data(), bytes.size()); }

// Finalising ends a context, so the sum is taken from a copy and the running one can still be fed.
// The result is raw bytes, 16 for MD5 and 32 for SHA-256.
std::string Digest::Sum() const {
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  EVP_MD_CTX_copy_ex(copy, state_->ctx);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(copy, out, &len);
  EVP_MD_CTX_free(copy);
  return std::string(reinterpret_cast<const char*>(out), len);
}

void Digest::Reset() { EVP_DigestInit_ex(state_->ctx, state_->md, nullptr); }

std::string Md5(std::string_view bytes) {
  Digest d = Digest::Md5();
  d.Update(bytes);
  return d.Sum();
}

std::string HexMd5(std::string_view bytes) { return util::HexEncode(Md5(bytes)); }

}  // namespace orvex::storagetool::assist
