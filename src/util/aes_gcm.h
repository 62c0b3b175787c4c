// AES in GCM mode (16-byte tag, no nonce prepended) for the at-rest encryptor.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "util/dea.h"

namespace orvex::util {

// Seals `plain` under `key` (16, 24 or 32 bytes: AES-128/192/256) and `nonce`
// (any length from 1 to 128 bytes; other than 12 bytes the counter block comes
// from GHASH of the nonce). Returns cipher text followed by the 16-byte tag.
// A refused key or nonce length gives a plain error; empty `plain` is allowed.
common::Result<std::string> AesGcmSeal(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad = {});

// Authenticates and opens `sealed` (cipher text + 16-byte tag). Any mismatch
// of key, nonce, data or tag gives a plain error, never partial plain text.
common::Result<std::string> AesGcmOpen(std::string_view key, std::string_view nonce, std::string_view sealed,
                                       std::string_view aad = {});

// The AES-GCM encryptor of the registry: {32, 32} for algorithm 1 and the fallback.
using AesEncryptor = GcmEncryptor<&AesGcmSeal, &AesGcmOpen>;

}  // namespace orvex::util
