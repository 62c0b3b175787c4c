// Decryption of the stored credentials while the configuration is read, and
// their encryption by the `config` command.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/encrypt/credential_cipher.h"

namespace orvex::storagetool::framework {

// The plain value of a stored secret. The placeholder and an empty value
// are kept. A value of the stored form that does not decrypt under its key
// files (changed, or its key files gone) is the error "The stored value of
// [%s] in the configuration file [%s] cannot be decrypted, %s; set it again
// with the config command": it is never taken for the credential itself.
// Key files that exist but cannot be read are an error too. Any other value
// was typed in plain: it is used as it is and noted in `typed` (key name ->
// value) to be stored encrypted.
common::Result<std::string> doDecrypt(std::string_view stored, std::string_view keyName,
                                      const encrypt::KeyOwner& owner, std::map<std::string, std::string>& typed);

// Encrypts the access and secret keys (unless "n/a") under "ak"+suffix and
// "sk"+suffix, and sets "token"+suffix in plain ("n/a" becomes empty).
// Error: an ExecutedError carrying the encryption's failure.
// REQUIRES: inside WithConfigWriteLock, with the write of `keys`.
common::Result<> doEncrypt(std::string_view suffix, const encrypt::KeyOwner& owner, std::string_view ak,
                           std::string_view sk, std::string_view token, std::map<std::string, std::string>& keys);

}  // namespace orvex::storagetool::framework
