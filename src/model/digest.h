// SHA-256, HMAC-SHA256 and HKDF-SHA256 in the forms the signatures use.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::model {

// SHA-256 of `data` as 64 lower-case hexadecimal characters.
std::string Sha256Hex(std::string_view data);

// HMAC-SHA256 of `data` under `key`, as 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view data);

// HKDF-SHA256 (RFC 5869) of `length` bytes. Fails (plain error) when OpenSSL does.
common::Result<std::string> HkdfSha256(std::string_view ikm, std::string_view salt, std::string_view info,
                                       size_t length);

}  // namespace orvex::model
