#include "clusteraccess/pbkdf2/pbkdf2.h"

#include <openssl/evp.h>

namespace orvex::clusteraccess::pbkdf2 {

std::string Key(std::string_view password, std::string_view salt, unsigned iterations, size_t keyLen, Hash hash) {
  std::string out(keyLen, '\0');
  const EVP_MD* md = hash == Hash::Sha1 ? EVP_sha1() : EVP_sha256();
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                    static_cast<int>(iterations == 0 ? 1 : iterations), md, static_cast<int>(keyLen),
                    reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace orvex::clusteraccess::pbkdf2
