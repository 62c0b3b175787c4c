#include "vltclient/digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "util/base64.h"
#include "util/hex.h"
#include "util/sha256.h"
#include "vltclient/log.h"

namespace orvex::vltclient {

namespace {

std::string evpDigest(const EVP_MD* md, std::string_view data, const char* failure) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), out, &n, md, nullptr) != 1) {
    doLog(LEVEL_WARN, "%s", failure);
    return std::string(static_cast<size_t>(EVP_MD_get_size(md)), '\0');
  }
  return std::string(reinterpret_cast<char*>(out), n);
}

std::string hmac(const EVP_MD* md, std::string_view key, std::string_view data, const char* failure) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
           data.size(), out, &n) == nullptr) {
    doLog(LEVEL_WARN, "%s", failure);
    return std::string(static_cast<size_t>(EVP_MD_get_size(md)), '\0');
  }
  return std::string(reinterpret_cast<char*>(out), n);
}

}  // namespace

std::string Md5(std::string_view data) { return evpDigest(EVP_md5(), data, "MD5 failed to write"); }
// SHA-256 on the block routines: every signed request hashes and keys
// several times, and an EVP call looks its algorithm up each time.
std::string Sha256Hash(std::string_view data) { return util::DigestBytes(util::Sha256(data)); }
std::string HmacSha1(std::string_view key, std::string_view data) {
  return hmac(EVP_sha1(), key, data, "HmacSha1 failed to write");
}
std::string HmacSha256(std::string_view key, std::string_view data) {
  return util::DigestBytes(util::HmacSha256(key, data));
}

std::string HexSha256(std::string_view data) { return util::HexEncode(Sha256Hash(data)); }

std::string Base64Md5(std::string_view data) { return util::Base64Encode(Md5(data)); }
std::string Base64Sha256(std::string_view data) { return util::Base64Encode(Sha256Hash(data)); }
std::string Base64Md5OrSha256(std::string_view data, bool sha256) {
  return sha256 ? Base64Sha256(data) : Base64Md5(data);
}

}  // namespace orvex::vltclient
