// One 1024-byte material record of a key file, its checks and its checksum.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::clusteraccess::aeswithkey {

inline constexpr size_t kMaterialRecordLen = 1024;
inline constexpr size_t kMaxKeyItems = 16;
inline constexpr uint32_t kMaxIteration = 20480;

struct MaterialItem {
  uint8_t Version = 0;
  std::array<uint8_t, 3> Timestamp{};
  uint32_t Id = 0;
  uint32_t KdfType = 0;  // 1: PBKDF2-HMAC-SHA1, 2: PBKDF2-HMAC-SHA256
  uint32_t Iteration = 0;
  uint32_t KeyLen = 0;  // bits
  std::array<uint8_t, 32> Salt{};
  uint32_t MaterialLen = 0;
  uint8_t IsEncrypt = 0;
  std::array<uint8_t, 23> Name{};
  std::array<uint8_t, 16> LocalRandId{}, EncRandId{}, Reversed1{};
  std::array<uint8_t, 864> Material{};
  std::array<uint8_t, 32> Checksum{};

  std::string_view MaterialBytes() const {
    return {reinterpret_cast<const char*>(Material.data()), MaterialLen};
  }
  // The record in its big-endian file form.
  std::string Bytes() const;
  // Stores the SHA-256 of the first 992 bytes of the record.
  void resetChecksum();
};

// Reads and checks one record: "material input is nil.", "material version
// %d is not supported.", "material id %d is not supported.", "material kdf
// type %d is not supported.", "material keylen %d is not supported.",
// "material MaterialLen %d is not correct.", "material iteration %d is too
// lager.", "material checksum error.", in this order.
common::Result<MaterialItem> newMaterial(std::string_view bytes);

// Big-endian 32-bit integers of the record and cipher-header layouts.
uint32_t ReadU32(std::string_view bytes);
std::string U32Bytes(uint32_t v);

// Hexadecimal of either case. Errors: "encoding/hex: odd length hex string",
// "encoding/hex: invalid byte: U+00XX" naming the first byte that is no digit.
common::Result<std::string> FromHex(std::string_view text);

}  // namespace orvex::clusteraccess::aeswithkey
