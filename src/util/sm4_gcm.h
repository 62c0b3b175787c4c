// SM4 (GB/T 32907) in GCM mode (16-byte tag, no nonce prepended) for the at-rest encryptor.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "util/dea.h"

namespace orvex::util {

// Seals `plain` under `key` (exactly 16 bytes) and `nonce`
// (any length of at least 1 byte; other than 12 bytes the counter block comes
// from GHASH of the nonce). Returns cipher text followed by the 16-byte tag.
// A refused key or nonce length gives a plain error; empty `plain` is allowed.
common::Result<std::string> Sm4GcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad = {});

// Authenticates and opens `sealed` (cipher text + 16-byte tag). Any mismatch
// of key, nonce, data or tag gives a plain error, never partial plain text.
common::Result<std::string> Sm4GcmOpen(std::string_view key, std::string_view nonce, std::string_view sealed,
                                       std::string_view aad = {});

// The SM4-GCM encryptor of the registry: {16, 32} for algorithm 2.
using Sm4Encryptor = GcmEncryptor<&Sm4GcmSeal, &Sm4GcmOpen>;

}  // namespace orvex::util
