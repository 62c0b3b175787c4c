// Where a client's keys come from: an ordered list of providers asked on
// every signature. The first provider that has both an access key and a
// secret key wins; a provider that has only one of them is passed over.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vltclient/client_error.h"

namespace orvex::vltclient {

struct SecurityHolder {
  std::string ak;
  std::string sk;
  std::string securityToken;
  bool Complete() const { return !ak.empty() && !sk.empty(); }
};

class SecurityProvider {
 public:
  virtual ~SecurityProvider() = default;
  // The keys to sign with now; the empty holder when there are none. Safe to
  // call from many threads at once.
  virtual SecurityHolder getSecurity() = 0;
};
using SecurityProviderPtr = std::shared_ptr<SecurityProvider>;

// Keys given by the caller.
class BasicSecurityProvider : public SecurityProvider {
 public:
  BasicSecurityProvider() = default;
  BasicSecurityProvider(const std::string& ak, const std::string& sk, const std::string& token) {
    refresh(ak, sk, token);
  }
  // Replaces the three values (trimmed) at once: a reader sees the old triple
  // or the new one, never a mix.
  void refresh(const std::string& ak, const std::string& sk, const std::string& token);
  SecurityHolder getSecurity() override;

 private:
  std::mutex mu_;
  SecurityHolder val_;
};
std::shared_ptr<BasicSecurityProvider> NewBasicSecurityProvider(const std::string& ak, const std::string& sk,
                                                                const std::string& token);

// Keys from VLT_ACCESS_KEY_ID, VLT_SECRET_ACCESS_KEY and VLT_SECURITY_TOKEN,
// each followed by "_" and the suffix when one is given; read once, on the
// first call, and kept.
class EnvSecurityProvider : public SecurityProvider {
 public:
  explicit EnvSecurityProvider(std::string suffix) : suffix_(std::move(suffix)) {}
  SecurityHolder getSecurity() override;

 private:
  std::string suffix_;
  std::once_flag once_;
  SecurityHolder sh_;
};
std::shared_ptr<EnvSecurityProvider> NewEnvSecurityProvider(const std::string& suffix);

// Fetches the metadata service's reply body from `url`; the transport seam of
// the instance-metadata provider.
using MetadataFetch = std::function<Result<std::string>(const std::string& url)>;

// Temporary keys from the instance-metadata service, refreshed five minutes
// before they expire (by one caller, without blocking the others) and under a
// lock once they have expired.
class QvmSecurityProvider : public SecurityProvider {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  using Sleep = std::function<void(std::chrono::milliseconds)>;
  QvmSecurityProvider(int retryCount, std::string url, MetadataFetch fetch, Clock clock, Sleep sleep);
  SecurityHolder getSecurity() override;

 private:
  struct Temporary {
    SecurityHolder keys;
    std::chrono::system_clock::time_point expireDate;
  };
  std::shared_ptr<const Temporary> load();
  SecurityHolder getAndSetSecurity();
  SecurityHolder getAndSetSecurityWithOutLock();

  int retryCount_;
  std::string url_;
  MetadataFetch fetch_;
  Clock clock_;
  Sleep sleep_;
  std::mutex slotMu_;  // guards val_ only: the atomic slot
  std::shared_ptr<const Temporary> val_;
  std::mutex lock_;    // serialises refreshes of expired keys
  std::atomic<int> prefetch_{0};
};
// The provider for the build's metadata address, fetching over plain HTTP
// with 10-second time-outs and no proxy.
std::shared_ptr<QvmSecurityProvider> NewQvmSecurityProvider(int retryCount);

}  // namespace orvex::vltclient
