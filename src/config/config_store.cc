// Loading and saving config.json: the file whole, the key store under it and
// the wrap of the work key.
#include <cstring>

#include "common/console.h"
#include "common/messages.h"
#include "config/base64.h"
#include "config/cipher_key.h"
#include "config/config_files.h"
#include "config/config_json.h"
#include "config/configuration.h"
#include "config/param_tables.h"
#include "config/time_record.h"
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

// Reads config.json at `path` into `c`; errors are untagged.
common::Result<void> readConfigureFile(const std::string& path, configuration& c) {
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
    }
  }
  auto decoded = DecodeConfiguration(*bytes, c);
  ClearByteMemory(*bytes);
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
  auto raw = base64DecodeRaw(text);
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
  return base64Encode(*sealed);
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
  if (auto r = readConfigureFile(util::ConfigFilePath, c); !r) {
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
  if (changed) {
    if (auto r = saveConfiguration(c); !r) {
      GetErr = r.error();
      return;
    }
    resetPromptNetwork();
  }
}

common::Result<void> saveConfiguration(configuration& c) {
  auto store = LoadCipherKey();
  if (!store) return common::Fail(store.error());
  if (c.Nonce.empty() || c.Nonce == legacyNonce) {
    if (auto r = c.changeNonce(); !r) return r;
  }
  const std::string rootKey = DeriveRootKey(c.LocalDea, c.Nonce, store->roots);
  auto wrapped = c.getEncryptCryptKey(rootKey);
  if (!wrapped) {
    common::CLIDebug("Failed to obtain message when saving configuration file.");
    return common::Fail(common::CliTagError(
        common::GetMessageWithOneParam("CONFIG_SAVE_FILE_ERROR", wrapped.error().errMessage)));
  }
  if (!InDeaChoiceStations()) c.LocalDea = util::Dea::Unset;
  // The plain work key never leaves memory: the file gets the wrapped one.
  std::string plainKey = std::move(c.Crypter);
  c.Crypter = *wrapped;
  std::string text = RenderIndented(ConfigurationToJson(c));
  c.Crypter = std::move(plainKey);
  auto written = WriteWholeFile(util::ConfigFilePath, text, 0600);
  if (!written) {
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
        "CONFIG_SAVE_FILE_ERROR",
        common::GetMessageWithTwoParam("WRITE_FILE_ERROR", util::ConfigFilePath, written.error().errMessage))));
  }
  return {};
}

}  // namespace orvex::config
