// The "aeswithkey" engine: encrypts and decrypts short texts with AES keys
// derived from two key files ("root.key" and "common_shared.key" in
// PAAS_CRYPTO_PATH), or from key material the caller passes.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <shared_mutex>

#include "clusteraccess/aeswithkey/key_chain.h"
#include "clusteraccess/gcrypto/registry.h"

namespace orvex::clusteraccess::aeswithkey {

inline constexpr std::string_view kEngineName = "aeswithkey";
inline constexpr size_t kDefaultCacheSize = 500;

// PAAS_CRYPTO_CACHE_SIZE as a whole number from 0 to 1000000; else 500.
size_t CacheSizeFromEnv();
// The cache size of engines made from now on (read at start-up).
void SetCacheSize(size_t size);

class Engine : public gcrypto::Engine {
 public:
  common::Result<std::string> Decrypt(int domain, const std::string& text) override;
  common::Result<std::string> DecryptWithKey(const std::string& keyMaterial, const std::string& text) override;
  common::Result<std::string> Encrypt(int domain, const std::string& plain) override;
  common::Result<std::string> EncryptWithKey(const std::string& keyMaterial, const std::string& plain) override;
  common::Result<void> FileDecrypt(int, const std::string&, const std::string&) override;
  common::Result<void> FileEncrypt(int, const std::string&, const std::string&) override;

  size_t CachedChains() const;

 private:
  friend common::Result<std::unique_ptr<gcrypto::Engine>> Initial();
  // Loads both files; on failure the engine stays as it was.
  common::Result<void> resetEngine();
  bool isNeedUpdate() const;
  // The shared chain for one call: reloaded on a working copy when a key file
  // changed (a failed reload keeps the chains loaded before).
  KeyChain sharedForCall() const;
  common::Result<KeyChain> cachedChain(const std::string& keyMaterial, std::string_view op);

  std::string name_ = std::string(kEngineName);
  std::string rootPath_, sharedPath_;
  std::filesystem::file_time_type rootTimestamp_{}, sharedTimestamp_{};
  KeyChain rootChain_, sharedChain_;
  std::map<std::string, KeyChain> userInputCache_;
  size_t cacheSize_ = kDefaultCacheSize;
  mutable std::shared_mutex cacheMutex_;
};

// The engine over the key files of PAAS_CRYPTO_PATH (else "."), which is
// created (0750) when missing. Fails with "Initial <cause>".
common::Result<std::unique_ptr<gcrypto::Engine>> Initial();

// Registers Initial as "aeswithkey" and reads the cache size; once.
void RegisterEngine();

}  // namespace orvex::clusteraccess::aeswithkey
