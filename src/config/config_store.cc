// Loading and saving config.json: the file whole, the key store under it and
// the wrap of the work key.
#include <cstring>

#include "common/console.h"
#include "common/messages.h"
#include "config/cipher_key.h"
#include "config/config_files.h"
#include "config/config_json.h"
#include "config/config_lock.h"
#include "config/config_merge.h"
#include "config/configuration.h"
#include "config/param_tables.h"
#include "config/secure_delete.h"
#include "config/time_record.h"
#include "util/base64.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

common::CliErrorType ReadFileError(const std::string& path, std::string_view cause) {
  return common::CliErrorType{common::GetMessageWithOneParam(
      "CONFIG_READ_FILE_ERROR", common::GetMessageWithTwoParam("READ_FILE_ERROR", path, cause))};
}

}  // namespace

// The message of a failed status query of config.json.
std::string handleStatConfigureError(const std::error_code& ec, const std::string& path) {
  if (ec.value() == EACCES || ec.value() == EPERM) {
    return common::GetMessageWithOneParam(
        "CONFIG_READ_FILE_ERROR",
        common::GetMessageWithTwoParam("READ_FILE_ERROR", path, common::GetMessage("FILE_PERMISSION_ERROR")));
  }
  if (ec.value() == ENOENT || ec.value() == ENOTDIR) return NoConfigExistError();
  return common::GetMessageWithOneParam("CONFIG_READ_FILE_ERROR", ec.message());
}

// Reads config.json at `path` into `c`; errors are untagged. With `text`,
// the file's text goes there instead of being wiped.
common::Result<void> readConfigureFile(const std::string& path, configuration& c, std::string* text = nullptr) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) {
    const FileReadError& e = bytes.error();
    switch (e.kind) {
      case ReadFailure::StatDenied:
      case ReadFailure::StatMissing:
      case ReadFailure::StatOther:
        return common::Fail(common::CliErrorType{handleStatConfigureError(e.ec, path)});
      case ReadFailure::Oversize:
        return common::Fail(ReadFileError(path, common::GetMessage("FILE_OVERSIZE_ERROR")));
      case ReadFailure::ReadFailed:
        return common::Fail(ReadFileError(path, util::HandleOpenOrReadAfterOsStatErr(e.ec)));
      case ReadFailure::NotRegular:
        return common::Fail(ReadFileError(path, common::GetMessage("NOT_REGULAR_FILE_ERROR")));
    }
  }
  auto decoded = DecodeConfiguration(*bytes, c);
  if (decoded && text != nullptr) {
    *text = std::move(*bytes);
  } else {
    ClearByteMemory(*bytes);
  }
  if (!decoded) {
    // Name the fault, and the way out for a file that cannot be mended by hand.
    return common::Fail(ReadFileError(path, decoded.error().errMessage + ". " +
                                                common::GetMessageWithOneParam("CONFIG_FORMAT_DESTROYED_ERROR",
                                                                               util::CliName)));
  }
  c.BindProfiles();
  return {};
}

common::Result<SecretBytes> base64Decode(std::string_view text) {
  // Stored texts may come wrapped.
  auto raw = util::Base64Decode(text, {.skipLineBreaks = true});
  if (!raw) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
        "CONFIG_READ_FILE_ERROR", common::GetMessageWithOneParam("CONFIG_TAMPER_ERROR", util::CliName))));
  }
  return SecretBytes(std::move(*raw));
}

common::Result<std::string> configuration::getEncryptCryptKey(std::string_view rootKey) const {
  const auto& enc = util::GetDeaEncryptor(LocalDea);
  auto sealed = enc.Encrypt(Crypter, rootKey, Nonce);
  if (!sealed) {
    util::CliLogError("Failed to get encrypt config crypter. Cause: " + sealed.error().errMessage);
    return common::Fail(common::CliErrorType{common::GetMessage("CONFIG_UPDATE_RETRY_ERROR")});
  }
  return util::Base64Encode(*sealed);
}

common::Result<SecretBytes> configuration::getDecryptCryptKey(std::string_view rootKey) const {
  auto raw = base64Decode(Crypter);
  if (!raw) return common::Fail(raw.error());
  auto plain = util::GetDeaEncryptor(LocalDea).Decrypt(raw->view(), rootKey, Nonce);
  if (!plain) return common::Fail(plain.error());
  return SecretBytes(std::move(*plain));
}

void Conf::GetLocalConfiguration() {
  if (!Configuration) Configuration = std::make_shared<configuration>();
  configuration& c = *Configuration;
  GetErr.reset();
  // What the file held, before defaults fill it: a save applies the rest.
  std::string loadedText;
  if (auto r = readConfigureFile(util::ConfigFilePath, c, &loadedText); !r) {
    GetErr = common::UseTagError(r.error());
    return;
  }
  bool changed = c.assignDefaultValue();
  if (c.Nonce.empty()) {
    c.Nonce = std::string(legacyNonce);
    changed = true;
  }
  if (c.CryptKey.size() == 32 && !PathExists(util::CipherFilePath)) {
    if (auto r = c.upgradeOldConf(); !r) GetErr = r.error();
    return;
  }
  CipherKey key;
  if (auto r = getCipherKeyRoots(util::CipherFilePath, key); !r) {
    GetErr = common::UseTagError(common::GetMessageWithOneParam("CONFIG_READ_FILE_ERROR", r.error().errMessage));
    return;
  }
  const std::string rootKey = DeriveRootKey(c.LocalDea, c.Nonce, key.roots);
  auto work = c.getDecryptCryptKey(rootKey);
  if (!work) {
    GetErr = common::CliTagError(common::GetMessageWithOneParam(
        "CONFIG_READ_FILE_ERROR", common::GetMessageWithOneParam("CONFIG_PARSE_ERROR", util::CliName)));
    return;
  }
  c.Crypter = work->str();
  c.Loaded = std::make_shared<const LoadedConfiguration>(std::move(loadedText), c.Crypter, c.Nonce);
  if (changed) {
    if (auto r = saveConfiguration(c); !r) {
      GetErr = r.error();
      return;
    }
    resetPromptNetwork();
  }
}

namespace {

// config.json as it is now, its work key unwrapped; false when there is none
// that opens (missing, unreadable, of the old layout or sealed under another
// key store), and the run's configuration is then written as it is.
bool readCurrentConfiguration(configuration& now) {
  if (!PathExists(util::ConfigFilePath)) return false;
  if (auto r = readConfigureFile(util::ConfigFilePath, now); !r) {
    common::CLIDebug("The configuration file is not merged: " + r.error().errMessage);
    return false;
  }
  if (now.Nonce.empty()) now.Nonce = std::string(legacyNonce);
  if (now.CryptKey.size() == 32 && !PathExists(util::CipherFilePath)) return false;
  CipherKey key;
  if (!getCipherKeyRoots(util::CipherFilePath, key)) return false;
  auto work = now.getDecryptCryptKey(DeriveRootKey(now.LocalDea, now.Nonce, key.roots));
  if (!work) return false;
  now.Crypter = work->str();
  return true;
}

}  // namespace

configuration mergeWithCurrent(const configuration& c) {
  configuration now;
  if (!readCurrentConfiguration(now)) return c;
  auto merged = MergeConfiguration(c, c.Loaded ? c.Loaded->get() : nullptr, now);
  if (!merged) {
    common::CLIDebug("The configuration file is replaced whole: " + merged.error().errMessage);
    return c;
  }
  return std::move(*merged);
}

namespace {

common::Result<ConfigLock> LockForSaving() {
  auto lock = ConfigLock::Acquire();
  if (!lock) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithOneParam("CONFIG_SAVE_FILE_ERROR", lock.error().errMessage)));
  }
  // Every writer of config.json holds the lock: what a killed one left is stale.
  util::RemoveStaleTemporaries(util::ConfigFilePath);
  return lock;
}

// The text of config.json for `target`, its work key wrapped under `store`.
common::Result<std::string> SealedText(configuration& target, const CipherKey& store) {
  const std::string rootKey = DeriveRootKey(target.LocalDea, target.Nonce, store.roots);
  auto wrapped = target.getEncryptCryptKey(rootKey);
  if (!wrapped) {
    common::CLIDebug("Failed to obtain message when saving configuration file.");
    return common::Fail(common::CliTagError(
        common::GetMessageWithOneParam("CONFIG_SAVE_FILE_ERROR", wrapped.error().errMessage)));
  }
  if (!InDeaChoiceStations()) target.LocalDea = util::Dea::Unset;
  // The plain work key never leaves memory: the file gets the wrapped one.
  std::string plainKey = std::move(target.Crypter);
  target.Crypter = *wrapped;
  std::string text = RenderIndented(ConfigurationToJson(target));
  target.Crypter = std::move(plainKey);
  return text;
}

common::CliErrorType WriteConfigError(const common::CliErrorType& cause) {
  return common::UseTagError(common::GetMessageWithOneParam(
      "CONFIG_SAVE_FILE_ERROR", common::GetMessageWithTwoParam("WRITE_FILE_ERROR", util::ConfigFilePath, cause.errMessage)));
}

}  // namespace

common::Result<void> saveConfiguration(configuration& c) {
  auto lock = LockForSaving();
  if (!lock) return common::Fail(lock.error());
  if (c.Nonce.empty() || c.Nonce == legacyNonce) {
    if (auto r = c.changeNonce(); !r) return r;
  }
  configuration target = mergeWithCurrent(c);
  auto store = LoadCipherKey();
  if (!store) return common::Fail(store.error());
  auto text = SealedText(target, *store);
  if (!text) return common::Fail(text.error());
  if (auto written = WriteWholeFile(util::ConfigFilePath, *text, 0600); !written) {
    return common::Fail(WriteConfigError(written.error()));
  }
  // `c` stays this run's view (profiles other code holds stay in place); the
  // next save applies only what changes after this one.
  c.Loaded = std::make_shared<const LoadedConfiguration>(c);
  return {};
}

common::Result<void> replaceConfiguration(configuration& c) {
  auto lock = LockForSaving();
  if (!lock) return common::Fail(lock.error());
  // Once the first file is swapped the rest follow, and the old files are
  // deleted, before an interrupt may end the run.
  HoldInterrupts hold;
  IgnoreFileSizeSignal guard;
  if (c.Nonce.empty() || c.Nonce == legacyNonce) {
    if (auto r = c.changeNonce(); !r) return r;
  }
  for (const std::string& file : {util::ConfigFilePath, util::CipherFilePath}) {
    if (auto r = CheckRegularOrMissing(file); !r) {
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
          "CONFIG_SAVE_FILE_ERROR", common::GetMessageWithTwoParam("WRITE_FILE_ERROR", file, r.error().errMessage))));
    }
  }
  auto store = stageCipherKey();
  if (!store) return common::Fail(store.error());
  configuration target = c;
  auto text = SealedText(target, (*store)->Key);
  if (!text) return common::Fail(text.error());
  if (text->size() > kMaxConfigFileSize) {
    return common::Fail(WriteConfigError(common::CliErrorType{common::GetMessage("FILE_OVERSIZE_ERROR")}));
  }
  auto config = util::WriteTemporaryBeside(util::ConfigFilePath, *text, 0600);
  if (!config) return common::Fail(WriteConfigError(config.error()));
  // The files a link leads to are swapped, where the staged ones were made.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [staged, path] : {std::pair{(*store)->Root, util::RootDirPath},
                                     std::pair{(*store)->CipherFile, util::CipherFilePath},
                                     std::pair{*config, util::ConfigFilePath}}) {
    auto target = util::ResolveForWriting(path);
    if (!target) {
      util::RemovePath({*config});
      return common::Fail(WriteConfigError(target.error()));
    }
    pairs.emplace_back(staged, *target);
  }
  // config.json last: a run killed half way leaves the old one in place, its
  // key store beside the new one under the temporary names.
  auto swapped = util::ExchangeAll(pairs);
  if (!swapped) {
    util::RemovePath({*config});
    return common::Fail(WriteConfigError(swapped.error()));
  }
  // The old configuration, if there was one, now goes under the temporary
  // names; the store's go when `store` ends.
  safeDeleteFile(*config);
  c.Loaded = std::make_shared<const LoadedConfiguration>(c);
  return {};
}

}  // namespace orvex::config
