// Decryption of the stored credentials while the configuration is read, and
// their encryption by the `config` command.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/encrypt/credential_cipher.h"

namespace orvex::storagetool::command {

// The plain value of a stored secret. A value that is not a cipher text of
// its key files (typed by hand, or the key files are gone) is used as it is
// and, unless it is the placeholder, encrypted afresh into `writeBack`. Key
// files that exist but cannot be read are an error, and nothing changes.
common::Result<std::string> doDecrypt(std::string_view stored, std::string_view keyName,
                                      const encrypt::KeyOwner& owner, std::map<std::string, std::string>& writeBack);

// Encrypts the access and secret keys (unless "n/a") under "ak"+suffix and
// "sk"+suffix, and sets "token"+suffix in plain ("n/a" becomes empty).
// Error: "ExecutedError" after printing the encryption's failure.
common::Result<> doEncrypt(std::string_view suffix, const encrypt::KeyOwner& owner, std::string_view ak,
                           std::string_view sk, std::string_view token, std::map<std::string, std::string>& keys);

}  // namespace orvex::storagetool::command
