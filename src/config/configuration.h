// config.json in memory: the global settings and the profiles (`configuration`),
// and the loaded configuration of one command (`Conf`).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "config/profile.h"
#include "config/secret_bytes.h"
#include "util/dea.h"

namespace orvex::config {

// The built-in nonce of files written before the nonce was stored.
inline constexpr std::string_view legacyNonce = "5k9r3t7m1x6p";

class LoadedConfiguration;

class configuration {
 public:
  std::string CryptKey;         // "cryptKey": plain work key of the old layout
  std::string Crypter;          // "crypter": wrapped in the file, plain in memory
  std::string Nonce;            // "nonce"
  util::Dea LocalDea = util::Dea::Unset;  // "localDea"
  std::string AuthEncrypt;      // "authEncrypt": "true" / "false"
  std::string Language;         // "language": "cn" / "en"
  std::string Offline;          // "offline"
  std::string AgreePrivacy;     // "agreePrivacy"
  std::string Warning;          // "warning"
  std::string CurrentProfile;   // "current"
  std::vector<Profile> Profiles;
  // The configuration as this run last read or wrote config.json (profiles as
  // stored, work key plain); null when this run made it. A save applies only
  // what changed since then to the file as it is at that moment.
  std::shared_ptr<const LoadedConfiguration> Loaded;

  configuration() = default;
  // Profiles keep pointing at the configuration they were bound to; copies and
  // moves rebind them to the new object.
  configuration(const configuration& o);
  configuration& operator=(const configuration& o);
  configuration(configuration&& o) noexcept;
  configuration& operator=(configuration&& o) noexcept;

  // Binds every profile in the list to this configuration.
  void BindProfiles();

  // A copy of the first profile named exactly `name`, bound to this
  // configuration; when absent a new bound profile of that name and false.
  std::pair<Profile, bool> GetProfile(std::string_view name);
  // Index of the first profile named `name`, -1 when none.
  int getProfileIndex(std::string_view name) const;
  // Replaces the profile of the same name or appends it; makes it current.
  void modifyAndSetCurrentProfile(const Profile& p);
  // modifyAndSetCurrentProfile, then saveConfiguration.
  common::Result<void> ModifyAndSaveProfile(const Profile& p);

  // Fills missing settings; true when something that is saved was filled.
  bool assignDefaultValue();
  // Checks and applies language, offline, warning, authEncrypt, agreePrivacy.
  common::Result<void> SetGlobalVarsByConfigureAndCheck(bool lenient);

  // Stores agreePrivacy and logs a change of the agreement.
  void setAgreePrivacy(std::string_view value);

  // Wraps / unwraps the work key with `rootKey`.
  common::Result<std::string> getEncryptCryptKey(std::string_view rootKey) const;
  common::Result<SecretBytes> getDecryptCryptKey(std::string_view rootKey) const;

  // --- cipher switches (the caller saves afterwards) ----------------------
  common::Result<void> changeDea(std::string_view deaText);
  common::Result<void> rebuildByDea(util::Dea dea);
  common::Result<void> changeKeyAndNonceByDea(util::Dea dea);
  common::Result<void> rebuildByAuthEncrypt(std::string_view newValue);
  common::Result<void> changeNonce();
  common::Result<void> decryptProfiles();
  common::Result<void> reEncryptProfiles();
  // Upgrades a configuration of the old file layout and saves it.
  common::Result<void> upgradeOldConf();
  common::Result<void> decryptProfileProjectId();
};

// What config.json held when this run read it or last wrote it. A read keeps
// the file's text and decodes it only when a save asks for it: most runs never
// save, and copying every profile up front cost each run on a large file.
class LoadedConfiguration {
 public:
  // The text config.json held; `crypter` (the work key, plain) and `nonce`
  // stand for the file's own values.
  LoadedConfiguration(std::string text, std::string crypter, std::string nonce);
  // What a save wrote.
  explicit LoadedConfiguration(const configuration& saved);
  LoadedConfiguration(const LoadedConfiguration&) = delete;
  LoadedConfiguration& operator=(const LoadedConfiguration&) = delete;
  ~LoadedConfiguration();

  // The configuration, decoded on the first call (safe from several
  // threads); null only when the kept text does not decode.
  const configuration* get() const;

 private:
  std::string text_;
  std::string crypter_;
  std::string nonce_;
  mutable std::once_flag decoded_;
  mutable std::unique_ptr<configuration> value_;
};

// Writes `c` to config.json under the configuration lock: reads the file as it
// is now and applies to it what `c` changed since `c.Loaded` (see
// MergeConfiguration), creates the key store when missing, renews a missing or
// legacy nonce, wraps the work key, writes the file whole (temporary file and
// rename, mode 0600). `c` keeps its own content; `c.Loaded` becomes a copy of
// it. A failure leaves the old file as it was.
common::Result<void> saveConfiguration(configuration& c);
// Writes `c` with a new key store in place of the configuration there is
// (config.json, cipher.json and root/), which stays whole until the new
// files are written: they are made beside the old ones and swapped in under
// the lock (util::ExchangeAll), config.json last, and the old ones deleted
// then (config.json overwritten first). Nothing of the old file is merged.
// A failure leaves the old configuration as it was and nothing new.
common::Result<void> replaceConfiguration(configuration& c);
// `c` with what it changed since `c.Loaded` applied to config.json as it is
// now (call under ConfigLock); `c` itself when the file is missing or does not
// open with the key store as it is.
configuration mergeWithCurrent(const configuration& c);

// A new in-memory configuration of algorithm `dea` with a fresh work key and
// nonce, authEncrypt "true", the interface language, offline "false", the
// agreement from the environment, warnings on, no profiles. Nothing is written.
common::Result<configuration> createConfigurationByDea(util::Dea dea);

// "true" under STACK "tarnwick" or "orvex-toolkit"; else "" on a
// privacy-exempt edition, else "false".
std::string GetAgreePrivacyByEnv();
// "true" when the time record holds an agreement, else GetAgreePrivacyByEnv.
std::string GetAgreePrivacyByTimeRecord();

// The loaded configuration of one command.
class Conf {
 public:
  // The file's content as far as it was loaded; null when none is held.
  std::shared_ptr<configuration> Configuration;
  // The profile chosen for the command, bound to Configuration.
  std::shared_ptr<Profile> CustomProfile;
  // The load error; none after a clean load.
  std::optional<common::CliErrorType> GetErr;

  // Loads config.json into Configuration and GetErr.
  void GetLocalConfiguration();
  // GetErr when set; CONFIG_NOT_EXIST_ERROR when no configuration is held.
  common::Result<void> GetConfigurationErr() const;
  // CustomProfile := copy of the current profile.
  common::Result<void> LoadCurrentProfile();
  // CustomProfile := copy of the named profile; empty name: the current one.
  common::Result<void> GetProfileByConf(std::string_view name);
};

// The text of CONFIG_NOT_EXIST_ERROR formed with the command name.
std::string NoConfigExistError();
// True when `err`'s message (without its tag) is that text.
bool IsNoConfigExistError(const common::CliErrorType& err);

}  // namespace orvex::config
