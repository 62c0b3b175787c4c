// AES in CBC mode with PKCS#5 padding, Base64 at the edges.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::encrypt {

// `data` padded to whole blocks: n bytes of value n, 1 <= n <= blockSize.
std::string PKCS5Padding(std::string_view data, size_t blockSize);

// Standard Base64 of AES-CBC(key, iv) over the padded text. The key has 16,
// 24 or 32 bytes and the IV 16; an empty text gives one block of padding.
// Error: "crypto/aes: invalid key size %d".
common::Result<std::string> AesEncrypt(std::string_view text, std::string_view key, std::string_view iv);

// The plain bytes of a Base64 text from AesEncrypt. Errors: the Base64
// decoder's text; "AesDecrypt Panic" for a text that is not whole blocks,
// an IV that is not 16 bytes, or padding that is not PKCS#5 (the text did
// not come from this key).
common::Result<std::string> AesDecrypt(std::string_view base64, std::string_view key, std::string_view iv);

// The bytes of a standard Base64 text (util::Base64Decode). Error: "illegal
// base64 data at input byte %d", the offset util::Base64Error names.
common::Result<std::string> Base64Decode(std::string_view text);

}  // namespace orvex::storagetool::encrypt
