// The credential key store: cipher.json and three component files under
// root/, from which (with the built-in component and the nonce) the root key
// that wraps the work key is derived.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "util/dea.h"

namespace orvex::config {

class Conf;

struct CipherKey {
  std::int64_t CreateTime = 0;   // "createTime": Unix seconds
  std::string CryptComponent;    // "cryptComponent": "sub/file;sub/file;sub/file"
  std::array<std::string, 4> roots;  // built-in, first, second, third component
};

// A new key store made beside the one in use, which stays as it is: the
// component folder under a temporary name beside root/ and cipher.json's
// text in a temporary file beside it, for util::ExchangeAll to put in place.
// Whatever is at the two names when it ends is removed: the new store until
// it is put in place, the old one after.
struct StagedCipherKey {
  CipherKey Key;
  std::string Root;        // the component folder
  std::string CipherFile;  // cipher.json
  StagedCipherKey() = default;
  StagedCipherKey(const StagedCipherKey&) = delete;
  StagedCipherKey& operator=(const StagedCipherKey&) = delete;
  ~StagedCipherKey();
};
common::Result<std::unique_ptr<StagedCipherKey>> stageCipherKey();

// Reads the store, or creates and saves a new one when cipher.json is missing.
common::Result<CipherKey> LoadCipherKey();
// Reads cipher.json at `path` and the three component files into `key`.
common::Result<void> getCipherKeyRoots(const std::string& path, CipherKey& key);

// Renews the store when it is 365 days old or more, keeping every stored
// credential; on any failure the old store (and config.json) stay or are put
// back. Reports nothing but debug lines. Called once per run by start-up.
void UpdateCipher(Conf& conf);

// The root key of `dea` derived from the four components and `nonce`
// (PBKDF2-HMAC-SHA256, 10,000 rounds). Memoised for the run: the same inputs
// are derived once.
std::string DeriveRootKey(util::Dea dea, std::string_view nonce, const std::array<std::string, 4>& roots);

}  // namespace orvex::config
