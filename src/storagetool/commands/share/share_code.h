// Authorization codes: a signed URL encrypted under a key made from an
// access code. Version 2 (the default) is "cipher_salt_iv", each field
// standard Base64, the key PBKDF2-HMAC-SHA256(access code, salt, 10000, 32);
// version 1 is one Base64 field under the build's key prefix and IV. Both
// encrypt the Base64 text of the URL with AES-CBC and PKCS#5 padding.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/commands/share/share_settings.h"

namespace orvex::storagetool::commands::share {

// The access-code length rules, in bytes. Errors: "Invalid access code, the
// length [%d] does not equal to 6" (version 1); "Invalid access code, the
// length [%d] must greater than or equal to 8 and less than or equal to 18"
// (version 2).
common::Result<> IsV1ValidLen(std::string_view accessCode);
common::Result<> IsV2ValidLen(std::string_view accessCode);
// Version 1 when the global feature shareV1 is on, else version 2.
common::Result<> isValidAccessLength(std::string_view accessCode);
bool shareV1Enabled();

// A fresh version-2 code (new salt and IV each time). Errors: "Try to pbkdf2
// encrypt access url failed, %s", "Try to create iv random byte failed, %s",
// "Try to encrypt access url failed, %s".
common::Result<std::string> aesEncryptV2Token(std::string_view url, std::string_view accessCode);
// The version-1 code under the build's key prefix and IV. Error: the
// cipher's (a key prefix of the wrong length).
common::Result<std::string> aesEncryptV1Token(std::string_view url, std::string_view accessCode,
                                              const ShareSettings& settings);

// A text with "v2token", or of exactly three "_"-separated pieces.
bool isV2token(std::string_view text);

// The signed URL of a code in any accepted form: bare, behind "v2token=" or
// "?v2token=" (version 1: "token"), the printed code with its website, a
// share result text, or "file://" and a file holding any of these. Errors:
// the file's open or read error; the access-code length; "Invalid v2
// authorization code, can not parse the authorization code\n"; "Invalid
// authorization code or access code, can not decrypt the authorization
// code, [%s]"; "... can not decode the authorization code, [%s]"; "Invalid
// authorization code or access code".
// Version 1 decrypts under the key prefix and IV of `settings`.
common::Result<std::string> checkAuthorizationAndAccess(std::string_view code, std::string_view accessCode,
                                                        const ShareSettings& settings);

}  // namespace orvex::storagetool::commands::share
