// The storage clients of a run and the logs opened with them, built from
// the current configuration.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/set_up_options.h"
#include "vltclient/client.h"

namespace orvex::storagetool::framework {

// Everything a storage client is built from, read from the configuration.
struct ClientSettings {
  std::string endpoint, ak, sk, token;
  bool cname = false;
  int64_t connectTimeout = 30, socketTimeout = 310, maxRetryCount = 3, maxConnections = 1000;
  bool proxyFromEnv = true;
  std::string proxyUrl, noProxyUrl;
  std::string signature = "v2";
  std::string userAgent;
  bool enableCompression = false;
  bool autoChooseSecurityProvider = false;
  bool operator==(const ClientSettings&) const = default;
};

// The tool's own version, sent in the user agent and shown by `version`.
inline constexpr const char* kToolVersion = "5.5.9";
// The storage client library's version, shown by `version`.
inline constexpr const char* kStorageLibraryVersion = "3.24.12";

// "vlt" -> "VLT", "v4" -> "v4", anything else "v2" (trimmed, any case).
std::string SignatureIn(const ConfigMap& config);

// The settings of the main client ("") or the cross-region client ("Crr")
// in `config`.
ClientSettings createVltClientV3(const ConfigMap& config, const std::string& suffix, bool autoChoose);

// The storage clients of the runs: the main and the cross-region client,
// built at a run's set-up from the configuration and kept for the next run
// of the shell while nothing they were built from changed. Shared read-only
// by every task of a command.
class StorageClients {
 public:
  StorageClients() = default;
  StorageClients(const StorageClients&) = delete;
  StorageClients& operator=(const StorageClients&) = delete;

  // Null until built.
  vltclient::VltClient* main() const { return main_.get(); }
  vltclient::VltClient* crr() const { return crr_.get(); }
  // The settings the main client was built from; absent until built.
  const std::optional<ClientSettings>& settings() const { return settings_; }

  // Takes the configuration of the current run: the file's with the run's
  // own credentials, endpoint and proxy over it. The clients are built from it.
  void useConfig(ConfigMap config);
  // Rebuilds the main client and opens the tool log from that configuration (a log
  // that cannot be opened is printed and left closed). Error: the library's.
  common::Result<> buildFromConfig(bool autoChoose);
  // The set-up options the clients were built with.
  const SetUpArgs& loadedWith() const { return loadedWith_; }
  void setLoadedWith(const SetUpArgs& setUp) { loadedWith_ = setUp; }
  // Rebuilds the cross-region client (suffix "Crr"). Error: the library's.
  common::Result<> refreshCrr(bool autoChoose);
  // Closes the tool log and both clients.
  void clean();

 private:
  std::optional<ClientSettings> settings_;
  std::shared_ptr<vltclient::VltClient> main_, crr_;
  ConfigMap config_;
  SetUpArgs loadedWith_;
};

// Closes the tool log and the storage library's log, so that what they hold
// reaches their files; other threads may go on logging (into nothing).
void CloseLogs();

// A client from `settings`. Error: the library's (an unusable endpoint).
common::Result<std::shared_ptr<vltclient::VltClient>> BuildClient(const ClientSettings& settings,
                                                                  const std::string& suffix);

// The storage library's log path: "-v3" before ".log", else appended.
std::string SdkLogPath(const std::string& configured);

}  // namespace orvex::storagetool::framework
