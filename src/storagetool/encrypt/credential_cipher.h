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

// Draws new key material, encrypts and replaces the key files (0600, each
// whole: temporary file then rename). An empty text gives an empty result and
// writes nothing. Errors: "The component folder [%s] is a file, not a
// folder" and the system's errors.
common::Result<std::string> EncryptWithAES(std::string_view plain, std::string_view keyName, const KeyOwner& owner);

enum class DecryptFault {
  NoKeyFiles,     // no key files at all: the value was typed by hand
  KeysUnreadable, // key files exist but cannot be read: nothing may change
  NotCipherText,  // readable keys, but the value does not decrypt under them
};
struct DecryptError {
  DecryptFault fault;
  common::CliErrorType error;
};

// The plain text of a stored value. A file without key files of its own is
// read against the shared key files of its folder.
std::expected<std::string, DecryptError> DecryptWithAES(std::string_view stored, std::string_view keyName,
                                                        const KeyOwner& owner);

}  // namespace orvex::storagetool::encrypt
