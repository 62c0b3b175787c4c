#include "util/crypto_init.h"

#include <openssl/crypto.h>

namespace orvex::util {

void InitCrypto() {
  // Fails only when the library cannot start at all; the first real call
  // then reports that failure where it matters. No clean-up at exit: it only
  // frees memory the process is about to give back, touching pages to do so.
  (void)OPENSSL_init_crypto(
      OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_NO_ATEXIT, nullptr);
}

}  // namespace orvex::util
