// GCM sealing and opening over the block ciphers of libgcrypt, shared by the
// AES and SM4 encryptors. libgcrypt starts in a fraction of the time that
// the first EVP cipher look-up of OpenSSL 3 takes, which every run that reads
// the configuration would pay.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::util {

// One block cipher in GCM mode: its libgcrypt algorithm number and the word
// that starts its error texts ("aes", "sm4").
struct GcmCipher {
  int algorithm;
  std::string_view name;
};

// Cipher text of `plain` followed by the 16-byte tag. The caller has checked
// the key length; an empty nonce or a failure of the library gives a plain
// error.
common::Result<std::string> GcmSeal(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                    std::string_view plain, std::string_view aad);

// The plain text of `sealed` (cipher text + 16-byte tag) when it
// authenticates; otherwise the plain error "gcm: message authentication
// failed" and no plain text.
common::Result<std::string> GcmOpen(GcmCipher cipher, std::string_view key, std::string_view nonce,
                                    std::string_view sealed, std::string_view aad);

}  // namespace orvex::util
