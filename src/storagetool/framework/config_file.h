// The storage tool's configuration file: lines of key "=" value, comments
// ("#") and blank lines kept as they are. Reading takes the last line of a
// key; writing replaces that same line, so what is written is what counts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/encrypt/credential_cipher.h"

namespace orvex::storagetool::framework {

// Makes sure the file exists and writes `keys` (all of them when
// keepExisting is off; only when some known key is missing when on). A write
// holds the file's lock, starts again from the file as it is then, replaces
// it whole and settles the credential key files to the values it now holds.
// Errors: "Error: Cannot create parent folder for [%s], %s", "Error: The
// specified configuration file url [%s] is a folder, not a file",
// "Configuration file [%s] is not well-formed", the refusals of
// CheckOwnConfigFiles (own_files.h), the write's error.
common::Result<> InitConfigFile(const ConfigMap& keys, bool keepExisting);

// The lines to write: the file's lines with the pending keys replaced (or
// kept, with keepExisting) and the missing ones appended in write order.
common::Result<std::vector<std::string>> loadConfigFile(const ConfigMap& keys, bool keepExisting);

// Replaces the file whole (temporary file, then rename; mode 0600; a
// symbolic link is written through to its target).
common::Result<> writeConfigFile(const std::vector<std::string>& lines);

// Runs `change` under the file's exclusive lock, then settles the credential
// key files to the values the file holds, whatever `change` did: a change
// that encrypts (EncryptWithAES) and writes (InitConfigFile) either lands
// whole or leaves the old credentials decrypting.
common::Result<> WithConfigWriteLock(const std::function<common::Result<>()>& change);

// Makes the pending key files of the stored credentials in the file the
// current ones and removes every other pending or temporary key file.
// REQUIRES: the file's lock is held exclusively. Failures are logged only.
void settleCredentialFiles();

// The keys present in the file (empty when it cannot be read).
std::vector<std::string> readConfigFileKeys();

// The configuration: the file's values, secrets decrypted, defaults for
// missing keys. Hand-typed plain secrets are encrypted in the file. A stored
// secret that cannot be decrypted is the error of doDecrypt, unless
// `refuseUndecryptable` is off (the config command, which replaces them):
// then it reads as empty and nothing is written back. A file or key folder
// CheckOwnConfigFiles refuses is its error.
common::Result<ConfigMap> readConfigFile(bool refuseUndecryptable = true);

// The folder and owner of the credential key files of the file in use.
common::Result<encrypt::KeyOwner> getEncryptComponentPath();

// Buffer sizes of downloads and uploads.
int64_t getWriteBufferIoSize();
int64_t getReadBufferIoSize(int64_t limit);

// The configuration value, or "" when missing.
std::string ConfigValue(std::string_view key);
// The value is exactly "true".
bool ConfigIsTrue(std::string_view key);

}  // namespace orvex::storagetool::framework
