// Key chains: the materials of one key file with the AES keys derived from
// them by PBKDF2.
#pragma once

#include <string>
#include <vector>

#include "clusteraccess/aeswithkey/material.h"

namespace orvex::clusteraccess::aeswithkey {

struct KeyChainItem {
  std::string key;  // the derived AES key; empty until derived
  MaterialItem material;

  // Root materials: plain only, their key mixed with the built-in root table.
  common::Result<void> resetRootKey();
  // Decrypts an encrypted material with `root` first (refused without root items).
  common::Result<void> resetKey(const std::vector<KeyChainItem>& root);
};

struct KeyChain {
  std::vector<KeyChainItem> items;

  common::Result<void> resetRootKey();
  common::Result<void> resetKey(const std::vector<KeyChainItem>& root);
  // The key of the first item with the id, derived for this answer when the
  // item has none yet.
  common::Result<std::string> key(uint32_t id) const;
  // The item of the greatest id (the first of several).
  const KeyChainItem* newest() const;
};

// 1 to 16 records of 1024 bytes; keys are not derived here.
common::Result<KeyChain> newKeyChain(std::string_view bytes);
common::Result<KeyChainItem> newKeyChainItem(std::string_view bytes);

// PBKDF2 of the material's upper-case hexadecimal text; empty for an unknown kdf.
std::string workKey(const MaterialItem& m);
// workKey of a copy whose material is mixed with the built-in root table.
std::string rootKey(const MaterialItem& m);

// Decrypts an encrypted material in memory with the root items.
common::Result<void> decryptMaterial(MaterialItem& m, const std::vector<KeyChainItem>& root);

}  // namespace orvex::clusteraccess::aeswithkey
