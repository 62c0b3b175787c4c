#include "clusteraccess/aeswithkey/key_chain.h"

#include <algorithm>

#include "clusteraccess/aeswithkey/cipher.h"
#include "common/build_settings.h"
#include "util/hex.h"
#include "util/pbkdf2.h"

namespace orvex::clusteraccess::aeswithkey {
namespace {

common::CliErrorType Error(std::string message) { return common::CliErrorType{std::move(message)}; }
common::CliErrorType Wrap(const std::string& prefix, const common::CliErrorType& e) {
  return Error(prefix + e.Error());
}

const std::string& RootTable() {
  static const std::string table = FromHex(build::aesWithKeyRootTable).value_or(std::string(512, '\0'));
  return table;
}

common::Result<void> CheckKeyLen(const std::string& key) {
  if (key.size() == 16 || key.size() == 24 || key.size() == 32) return {};
  return std::unexpected(Error("KeyChainItem key len " + std::to_string(key.size()) + " is not correct."));
}

}  // namespace

std::string workKey(const MaterialItem& m) {
  if (m.KdfType != 1 && m.KdfType != 2) return "";
  const std::string password = util::HexEncodeUpper(m.MaterialBytes());
  const std::string_view salt(reinterpret_cast<const char*>(m.Salt.data()), m.Salt.size());
  const auto derive = m.KdfType == 1 ? util::Pbkdf2HmacSha1 : util::Pbkdf2HmacSha256;
  return derive(password, salt, m.Iteration, m.KeyLen / 8);
}

std::string rootKey(const MaterialItem& m) {
  MaterialItem copy = m;
  const std::string& table = RootTable();
  for (size_t i = 0; i < copy.MaterialLen && i < table.size(); ++i) copy.Material[i] ^= static_cast<uint8_t>(table[i]);
  return workKey(copy);
}

common::Result<void> KeyChainItem::resetRootKey() {
  if (material.IsEncrypt == 1) return std::unexpected(Error("KeyChainItem root key material can't be encrypted."));
  // The root table covers 512 bytes, the length of a plain material.
  if (material.MaterialLen > RootTable().size()) {
    return std::unexpected(Error("KeyChainItem root material len " + std::to_string(material.MaterialLen) +
                                 " is not correct."));
  }
  key = rootKey(material);
  return CheckKeyLen(key);
}

common::Result<void> KeyChainItem::resetKey(const std::vector<KeyChainItem>& root) {
  if (material.IsEncrypt == 1) {
    if (root.empty()) return std::unexpected(Error("KeyChainItem no key to decrypt material."));
    if (auto r = decryptMaterial(material, root); !r) return std::unexpected(Wrap("KeyChainItem resetKey decrypt error. ", r.error()));
  }
  key = workKey(material);
  return CheckKeyLen(key);
}

common::Result<void> KeyChain::resetRootKey() {
  for (KeyChainItem& item : items) {
    if (auto r = item.resetRootKey(); !r) return std::unexpected(Wrap("KeyChain reset root key failed. ", r.error()));
  }
  return {};
}

common::Result<void> KeyChain::resetKey(const std::vector<KeyChainItem>& root) {
  for (KeyChainItem& item : items) {
    if (auto r = item.resetKey(root); !r) return std::unexpected(Wrap("KeyChain reset key failed. ", r.error()));
  }
  return {};
}

common::Result<std::string> KeyChain::key(uint32_t id) const {
  for (const KeyChainItem& item : items) {
    if (item.material.Id != id) continue;
    if (!item.key.empty()) return item.key;
    KeyChainItem copy = item;
    if (auto r = copy.resetKey({}); !r) return std::unexpected(Wrap("KeyChain get key failed. ", r.error()));
    return copy.key;
  }
  return std::unexpected(Error("KeyChain the key " + std::to_string(id) + " is not exist."));
}

const KeyChainItem* KeyChain::newest() const {
  const KeyChainItem* best = nullptr;
  for (const KeyChainItem& item : items) {
    if (best == nullptr || item.material.Id > best->material.Id) best = &item;
  }
  return best;
}

common::Result<KeyChainItem> newKeyChainItem(std::string_view bytes) {
  if (bytes.empty()) return std::unexpected(Error("newKeyChainItem input is nil."));
  if (bytes.size() != kMaterialRecordLen) {
    return std::unexpected(Error("newKeyChainItem key len " + std::to_string(bytes.size()) + " is not " +
                                 std::to_string(kMaterialRecordLen) + "."));
  }
  auto m = newMaterial(bytes);
  if (!m) return std::unexpected(Wrap("newKeyChainItem key format error. ", m.error()));
  return KeyChainItem{"", *m};
}

common::Result<KeyChain> newKeyChain(std::string_view bytes) {
  if (bytes.data() == nullptr) return std::unexpected(Error("newKeyChain input is nil."));
  if (bytes.empty() || bytes.size() % kMaterialRecordLen != 0) {
    return std::unexpected(Error("newKeyChain key len " + std::to_string(bytes.size()) + " is not correct."));
  }
  const size_t count = bytes.size() / kMaterialRecordLen;
  if (count > kMaxKeyItems) {
    return std::unexpected(Error("newKeyChain key item " + std::to_string(count) + " is larger than max value."));
  }
  KeyChain chain;
  for (size_t i = 0; i < count; ++i) {
    auto item = newKeyChainItem(bytes.substr(i * kMaterialRecordLen, kMaterialRecordLen));
    if (!item) return std::unexpected(Wrap("newKeyChain create item failed. ", item.error()));
    chain.items.push_back(std::move(*item));
  }
  return chain;
}

common::Result<void> decryptMaterial(MaterialItem& m, const std::vector<KeyChainItem>& root) {
  if (m.IsEncrypt != 1) return std::unexpected(Error("material is already decrypted."));
  auto plain = decrypt(KeyChain{root}, std::string(m.MaterialBytes()));
  if (!plain) return std::unexpected(Wrap("material ", plain.error()));
  if (plain->size() > m.Material.size()) return std::unexpected(Error("material plain text is too long."));
  m.MaterialLen = static_cast<uint32_t>(plain->size());
  m.IsEncrypt = 0;
  std::fill(m.Material.begin(), m.Material.end(), 0);
  std::copy(plain->begin(), plain->end(), m.Material.begin());
  m.EncRandId = m.LocalRandId;
  std::copy_n("root", 4, m.Name.begin());
  m.resetChecksum();
  return {};
}

}  // namespace orvex::clusteraccess::aeswithkey
