// Encryption of the credentials of the storage tool's configuration file.
// Each key name ("ak", "sk", "akCrr", "skCrr") has three files of random key
// material in ".vltutilAppData" beside the configuration file: the IV, a
// 32-byte key component and a PBKDF2 salt. The work key, never stored, is
// SHA-256(PBKDF2-HMAC-SHA256(component XOR constant, salt, 10000, 512)).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::encrypt {

// Where the key files of one configuration file live. The default
// configuration uses the shared names ".vltutiltempiv_ak" and so on; any
// other file adds its own name (".vltutiltempiv_ak_<file name>"), so that
// two configuration files in one folder keep their credentials apart.
struct KeyOwner {
  std::string folder;  // empty: the home folder
  std::string file;    // empty: the default configuration
};

// The folder of the key files (".vltutilAppData") and the folder of their
// pending sets in it.
common::Result<std::string> KeyFolder(const KeyOwner& owner);
std::string PendingKeyFolder(const std::string& keyFolder);

// The three key-file paths of `keyName`: IV, key component, salt.
struct KeyFiles {
  std::string iv, component, salt;
};
common::Result<KeyFiles> KeyFilePaths(std::string_view keyName, const KeyOwner& owner);

// `count` random bytes. Errors: "salt length must > 0." and
// "create pbkdf2 salt random byte enter an error".
common::Result<std::string> CreatePBKDF2SaltRandomByte(int count);
// Errors: "iv length must > 0." and "create iv random byte enter an error".
common::Result<std::string> CreateIVRandomByte(int count);

// Draws new key material and encrypts. The new key files (0600) are written
// beside the current ones, as a pending set named after the stored text in
// ".vltutilAppData/pending", so the current key files keep decrypting the
// value the configuration file still holds. Once the file holding the stored
// text is in place, SettleKeyFiles makes the pending set the current one. An
// empty text gives an empty result and writes nothing. Errors: "The
// component folder [%s] is a file, not a folder" and the system's errors.
// REQUIRES: the configuration file's lock is held exclusively.
common::Result<std::string> EncryptWithAES(std::string_view plain, std::string_view keyName, const KeyOwner& owner);

// For the value `stored` the configuration file now holds under `keyName`:
// its pending set, if any, replaces the current key files (each file whole),
// then every pending set of the key name is removed, and so is what killed
// writers left. A failure leaves the pending set in place (it still
// decrypts). REQUIRES: the configuration file's lock is held exclusively.
common::Result<> SettleKeyFiles(std::string_view keyName, const KeyOwner& owner, std::string_view stored);

// True for a text of the stored form: standard Base64 of whole 16-byte
// blocks. Anything else in the file is a credential typed in plain.
bool LooksLikeStoredText(std::string_view value);

enum class DecryptFault {
  NoKeyFiles,     // no key files at all: the value was typed by hand
  KeysUnreadable, // key files exist but cannot be read: nothing may change
  NotCipherText,  // readable keys, but the value does not decrypt under them
};
struct DecryptError {
  DecryptFault fault;
  common::CliErrorType error;
};

// The plain text of a stored value, read with its pending set when one is
// complete, else with the current key files. A file without key files of its
// own is read against the shared key files of its folder.
std::expected<std::string, DecryptError> DecryptWithAES(std::string_view stored, std::string_view keyName,
                                                        const KeyOwner& owner);

}  // namespace orvex::storagetool::encrypt
