#include "clusteraccess/aeswithkey/material.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

#include "util/hex.h"

namespace orvex::clusteraccess::aeswithkey {
namespace {

common::CliErrorType Error(std::string message) { return common::CliErrorType{std::move(message)}; }

uint32_t U32(std::string_view b, size_t at) { return ReadU32(b.substr(at, 4)); }

void PutU32(std::string& b, size_t at, uint32_t v) { b.replace(at, 4, U32Bytes(v)); }

template <size_t N>
void Take(std::array<uint8_t, N>& out, std::string_view b, size_t at) {
  std::copy_n(reinterpret_cast<const uint8_t*>(b.data() + at), N, out.begin());
}

template <size_t N>
void Put(std::string& b, size_t at, const std::array<uint8_t, N>& in) {
  std::copy_n(in.begin(), N, reinterpret_cast<uint8_t*>(b.data() + at));
}

std::string Sha256(std::string_view data) {
  std::string out(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace

uint32_t ReadU32(std::string_view b) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(b[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 8) | static_cast<uint8_t>(b[3]);
}

std::string U32Bytes(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 8) & 0xff),
          static_cast<char>(v & 0xff)};
}

std::string MaterialItem::Bytes() const {
  std::string b(kMaterialRecordLen, '\0');
  b[0] = static_cast<char>(Version);
  Put(b, 1, Timestamp);
  PutU32(b, 4, Id);
  PutU32(b, 8, KdfType);
  PutU32(b, 12, Iteration);
  PutU32(b, 16, KeyLen);
  Put(b, 20, Salt);
  PutU32(b, 52, MaterialLen);
  b[56] = static_cast<char>(IsEncrypt);
  Put(b, 57, Name);
  Put(b, 80, LocalRandId);
  Put(b, 96, EncRandId);
  Put(b, 112, Reversed1);
  Put(b, 128, Material);
  Put(b, 992, Checksum);
  return b;
}

void MaterialItem::resetChecksum() {
  const std::string digest = Sha256(std::string_view(Bytes()).substr(0, 992));
  std::copy(digest.begin(), digest.end(), Checksum.begin());
}

common::Result<MaterialItem> newMaterial(std::string_view b) {
  if (b.empty()) return std::unexpected(Error("material input is nil."));
  if (b.size() < kMaterialRecordLen) return std::unexpected(Error("unexpected EOF"));
  MaterialItem m;
  m.Version = static_cast<uint8_t>(b[0]);
  Take(m.Timestamp, b, 1);
  m.Id = U32(b, 4);
  m.KdfType = U32(b, 8);
  m.Iteration = U32(b, 12);
  m.KeyLen = U32(b, 16);
  Take(m.Salt, b, 20);
  m.MaterialLen = U32(b, 52);
  m.IsEncrypt = static_cast<uint8_t>(b[56]);
  Take(m.Name, b, 57);
  Take(m.LocalRandId, b, 80);
  Take(m.EncRandId, b, 96);
  Take(m.Reversed1, b, 112);
  Take(m.Material, b, 128);
  Take(m.Checksum, b, 992);
  if (m.Version != 1) return std::unexpected(Error("material version " + std::to_string(m.Version) + " is not supported."));
  if (m.Id == 0) return std::unexpected(Error("material id 0 is not supported."));
  if (m.KdfType != 1 && m.KdfType != 2) {
    return std::unexpected(Error("material kdf type " + std::to_string(m.KdfType) + " is not supported."));
  }
  if (m.KeyLen != 128 && m.KeyLen != 192 && m.KeyLen != 256) {
    return std::unexpected(Error("material keylen " + std::to_string(m.KeyLen) + " is not supported."));
  }
  if (m.MaterialLen != 512 && m.MaterialLen != 552) {
    return std::unexpected(Error("material MaterialLen " + std::to_string(m.MaterialLen) + " is not correct."));
  }
  if (m.Iteration > kMaxIteration) {
    return std::unexpected(Error("material iteration " + std::to_string(m.Iteration) + " is too lager."));
  }
  const std::string digest = Sha256(b.substr(0, 992));
  if (std::memcmp(digest.data(), m.Checksum.data(), m.Checksum.size()) != 0) {
    return std::unexpected(Error("material checksum error."));
  }
  return m;
}

common::Result<std::string> FromHex(std::string_view text) {
  auto bytes = util::HexDecode(text);
  if (bytes) return std::move(*bytes);
  if (bytes.error().oddLength) return std::unexpected(Error("encoding/hex: odd length hex string"));
  const std::string_view bad = text.substr(bytes.error().offset, 1);
  return std::unexpected(Error("encoding/hex: invalid byte: U+00" + util::HexEncodeUpper(bad)));
}

}  // namespace orvex::clusteraccess::aeswithkey
