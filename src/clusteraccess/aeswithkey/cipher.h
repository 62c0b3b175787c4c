// The engine's cipher texts: a 24-byte header (version, key id, IV) and the
// AES-CBC cipher text of the padded plain text; as text, upper-case
// hexadecimal.
#pragma once

#include <string>

#include "clusteraccess/aeswithkey/key_chain.h"

namespace orvex::clusteraccess::aeswithkey {

inline constexpr size_t kCipherHeaderLen = 24;
inline constexpr size_t kMinCipherTextLen = 80;

// The text form of the cipher text of `plain` under `key`, naming `id`.
common::Result<std::string> encrypt(uint32_t id, const std::string& key, std::string_view plain);

// The plain text of a text or raw cipher text, with the chain's key that
// its header names.
common::Result<std::string> decrypt(const KeyChain& chain, const std::string& text);

// Removes the padding; only the last byte and the one it points at are examined.
common::Result<std::string> unpadding(std::string data);

}  // namespace orvex::clusteraccess::aeswithkey
