#include "util/pbkdf2.h"

// Apart from pbkdf2.cc, whose SHA-256 form the start-up benchmark links
// alone and statically, without the EVP layer this one needs.
#include <openssl/evp.h>

namespace orvex::util {

std::string Pbkdf2HmacSha1(std::string_view password, std::string_view salt, unsigned iterations,
                           std::size_t length) {
  std::string out(length, '\0');
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                    static_cast<int>(iterations == 0 ? 1 : iterations), EVP_sha1(), static_cast<int>(length),
                    reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace orvex::util
