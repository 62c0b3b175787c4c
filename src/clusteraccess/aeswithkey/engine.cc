#include "clusteraccess/aeswithkey/engine.h"

#include <openssl/sha.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "clusteraccess/aeswithkey/cipher.h"

namespace orvex::clusteraccess::aeswithkey {
namespace {

size_t& CacheSizeSetting() {
  static size_t size = kDefaultCacheSize;
  return size;
}

common::CliErrorType Error(std::string message) { return common::CliErrorType{std::move(message)}; }

common::Result<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(Error("open " + path + ": " + std::strerror(errno)));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text's bytes followed by the SHA-1 digest of empty input.
std::string cacheIndex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(""), 0, digest);
  return text + std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

common::Result<std::filesystem::file_time_type> ModTime(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::unexpected(Error("stat " + path + ": " + ec.message()));
  return t;
}

common::Result<void> checkEncryptPath(const std::string& dir) {
  std::error_code ec;
  if (auto st = std::filesystem::status(dir, ec); !ec && st.type() != std::filesystem::file_type::not_found) return {};
  if (ec != std::errc::no_such_file_or_directory) return std::unexpected(Error("stat encrypt path directory failed. " + ec.message()));
  std::filesystem::create_directories(dir, ec);
  if (ec) return std::unexpected(Error("encrypt path directory creation failed. " + ec.message()));
  std::filesystem::permissions(dir, std::filesystem::perms(0750), ec);
  return {};
}

}  // namespace

size_t CacheSizeFromEnv() {
  const char* v = std::getenv("PAAS_CRYPTO_CACHE_SIZE");
  if (v == nullptr) return kDefaultCacheSize;
  long long n = 0;
  const char* end = v + std::strlen(v);
  auto [p, ec] = std::from_chars(*v == '+' ? v + 1 : v, end, n);
  if (ec != std::errc() || p != end || *v == '\0' || n < 0 || n > 1000000) return kDefaultCacheSize;
  return static_cast<size_t>(n);
}

void SetCacheSize(size_t size) { CacheSizeSetting() = size; }

common::Result<void> Engine::resetEngine() {
  auto rootBytes = ReadAll(rootPath_);
  if (!rootBytes) return std::unexpected(Error("resetEngine read root material failed. " + rootBytes.error().Error()));
  auto rootTime = ModTime(rootPath_);
  if (!rootTime) return std::unexpected(Error("resetEngine read root file info failed. " + rootTime.error().Error()));
  auto root = newKeyChain(*rootBytes);
  if (!root) return std::unexpected(Error("resetEngine parse root material failed. " + root.error().Error()));
  if (auto r = root->resetRootKey(); !r) return std::unexpected(Error("resetEngine " + r.error().Error()));
  auto sharedBytes = ReadAll(sharedPath_);
  if (!sharedBytes) return std::unexpected(Error("resetEngine read shared material failed. " + sharedBytes.error().Error()));
  auto sharedTime = ModTime(sharedPath_);
  if (!sharedTime) return std::unexpected(Error("resetEngine read shared file info failed. " + sharedTime.error().Error()));
  auto shared = newKeyChain(*sharedBytes);
  if (!shared) return std::unexpected(Error("resetEngine parse shared material failed. " + shared.error().Error()));
  if (auto r = shared->resetKey(root->items); !r) return std::unexpected(Error("resetEngine " + r.error().Error()));
  rootTimestamp_ = *rootTime;
  sharedTimestamp_ = *sharedTime;
  rootChain_ = std::move(*root);
  sharedChain_ = std::move(*shared);
  return {};
}

bool Engine::isNeedUpdate() const {
  auto root = ModTime(rootPath_);
  auto shared = ModTime(sharedPath_);
  return root && shared && (*root > rootTimestamp_ || *shared > sharedTimestamp_);
}

KeyChain Engine::sharedForCall() const {
  if (!isNeedUpdate()) return sharedChain_;
  Engine copy;
  copy.rootPath_ = rootPath_;
  copy.sharedPath_ = sharedPath_;
  copy.sharedChain_ = sharedChain_;
  (void)copy.resetEngine();  // a failed reload keeps the chains loaded before
  return copy.sharedChain_;
}

common::Result<std::string> Engine::Encrypt(int, const std::string& plain) {
  const KeyChain shared = sharedForCall();
  const KeyChainItem* item = shared.newest();
  if (item == nullptr) return std::unexpected(Error("KeyChain the key 0 is not exist."));
  return encrypt(item->material.Id, item->key, plain);
}

common::Result<std::string> Engine::Decrypt(int, const std::string& text) { return decrypt(sharedForCall(), text); }

common::Result<KeyChain> Engine::cachedChain(const std::string& keyMaterial, std::string_view op) {
  const std::string index = cacheIndex(keyMaterial);
  if (cacheSize_ > 0) {
    std::shared_lock guard(cacheMutex_);
    if (auto it = userInputCache_.find(index); it != userInputCache_.end()) return it->second;
  }
  auto chain = newKeyChain(keyMaterial);
  if (!chain) return std::unexpected(Error(std::string(op) + " " + chain.error().Error()));
  if (auto r = chain->resetKey({}); !r) return std::unexpected(Error(std::string(op) + " " + r.error().Error()));
  if (cacheSize_ > 0) {
    std::unique_lock guard(cacheMutex_);
    if (userInputCache_.size() >= cacheSize_) userInputCache_.erase(userInputCache_.begin());
    userInputCache_[index] = *chain;
  }
  return chain;
}

common::Result<std::string> Engine::EncryptWithKey(const std::string& keyMaterial, const std::string& plain) {
  auto chain = cachedChain(keyMaterial, "EncryptWithKey");
  if (!chain) return std::unexpected(chain.error());
  const KeyChainItem* item = chain->newest();
  return encrypt(item->material.Id, item->key, plain);
}

common::Result<std::string> Engine::DecryptWithKey(const std::string& keyMaterial, const std::string& text) {
  auto chain = cachedChain(keyMaterial, "DecryptWithKey");
  if (!chain) return std::unexpected(chain.error());
  return decrypt(*chain, text);
}

common::Result<void> Engine::FileDecrypt(int, const std::string&, const std::string&) {
  return std::unexpected(Error("Not Implemented"));
}

common::Result<void> Engine::FileEncrypt(int, const std::string&, const std::string&) {
  return std::unexpected(Error("Not Implemented"));
}

size_t Engine::CachedChains() const {
  std::shared_lock guard(cacheMutex_);
  return userInputCache_.size();
}

common::Result<std::unique_ptr<gcrypto::Engine>> Initial() {
  const char* env = std::getenv("PAAS_CRYPTO_PATH");
  const std::string dir = env != nullptr && *env != '\0' ? env : ".";
  if (auto r = checkEncryptPath(dir); !r) return std::unexpected(r.error());
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(dir, ec);
  if (ec) return std::unexpected(Error("Initial env workpath is not correct. " + ec.message()));
  auto engine = std::make_unique<Engine>();
  engine->rootPath_ = abs.string() + "/root.key";
  engine->sharedPath_ = abs.string() + "/common_shared.key";
  engine->cacheSize_ = CacheSizeSetting();
  if (auto r = engine->resetEngine(); !r) return std::unexpected(Error("Initial " + r.error().Error()));
  return std::unique_ptr<gcrypto::Engine>(std::move(engine));
}

void RegisterEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetCacheSize(CacheSizeFromEnv());
    (void)gcrypto::Register(std::string(kEngineName), &Initial);
  });
}

}  // namespace orvex::clusteraccess::aeswithkey
