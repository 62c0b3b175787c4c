/*
 * Wipes a string's bytes before emptying it, because clear() alone would leave them in memory.
 */
#include "config/secret_bytes.h"

#include <openssl/crypto.h>

namespace orvex::config {

void ClearByteMemory(std::string& s) {
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

}  // namespace orvex::config
