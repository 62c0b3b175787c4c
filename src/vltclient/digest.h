// Digests, HMACs and base64 of the storage protocol, through OpenSSL.
#pragma once

#include <string>
#include <string_view>

namespace orvex::vltclient {

std::string Md5(std::string_view data);        // 16 raw bytes
std::string Sha256Hash(std::string_view data);  // 32 raw bytes
std::string HmacSha1(std::string_view key, std::string_view data);    // 20 raw bytes
std::string HmacSha256(std::string_view key, std::string_view data);  // 32 raw bytes
std::string HexSha256(std::string_view data);   // 64 lower-case hex characters

std::string Base64Md5(std::string_view data);
std::string Base64Sha256(std::string_view data);
std::string Base64Md5OrSha256(std::string_view data, bool sha256);

}  // namespace orvex::vltclient
