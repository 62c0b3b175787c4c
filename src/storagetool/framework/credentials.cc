/*
 * Turns a stored credential into its plain value and plain keys into stored text, one key name at
 * a time. Both directions pass the same key name and owner to the AES helpers, so a value must be
 * read back under the name it was stored with. The results travel in maps the caller owns:
 * decryption notes what was typed in plain, and encryption fills in the entries to be written.
 */
#include "storagetool/framework/credentials.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/config_defaults.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {

common::Result<std::string> doDecrypt(std::string_view stored, std::string_view keyName,
                                      const encrypt::KeyOwner& owner, std::map<std::string, std::string>& typed) {
  // Decryption comes first and only its failure is sorted out below. Plain text is the last case
  // left, so a new check belongs above it.
  auto plain = encrypt::DecryptWithAES(stored, keyName, owner);
  if (plain) return *plain;
  if (plain.error().fault == encrypt::DecryptFault::KeysUnreadable) return common::Fail(plain.error().error);
  const std::string_view placeholder = keyName.starts_with("ak") ? kAkPlaceholder : kSkPlaceholder;
  if (stored == placeholder || stored.empty()) return std::string(stored);
  // Sending a cipher text as the credential, and encrypting it once more,
  // would lose the credential for good.
  if (encrypt::LooksLikeStoredText(stored)) {
    return common::Fail(common::CliErrorType{fmt::format(
        "The stored value of [{}] in the configuration file [{}] cannot be decrypted, {}; set it again with the "
        "config command",
        keyName, Config().configFileUrl, plain.error().error.Error())});
  }
  typed[std::string(keyName)] = std::string(stored);
  return std::string(stored);
}

common::Result<> doEncrypt(std::string_view suffix, const encrypt::KeyOwner& owner, std::string_view akIn,
                           std::string_view skIn, std::string_view tokenIn, std::map<std::string, std::string>& keys) {
  for (auto [name, value] : {std::pair{std::string_view("ak"), akIn}, {std::string_view("sk"), skIn}}) {
    const std::string_view v = common::TrimSpace(value);
    // Skipping leaves an existing entry in `keys` as it is; an empty value is not skipped and gets
    // encrypted.
    if (v == "n/a") continue;
    const std::string keyName = fmt::format("{}{}", name, suffix);
    auto stored = encrypt::EncryptWithAES(v, keyName, owner);
    if (!stored) {
      doLog(Level::ERROR, fmt::format("Encrypt {} fail error: {}", name, stored.error().Error()));
      // When sk fails after ak succeeded, `keys` already holds the new ak while the token is still
      // the old one.
      return common::Fail(ErrorFailure(common::ErrKind::Executed, stored.error()));
    }
    keys[keyName] = *stored;
    doLog(Level::DEBUG, fmt::format("Encrypt {} successful!", name));
  }
  const std::string_view token = common::TrimSpace(tokenIn);
  // Unlike the keys, the token is assigned on each successful run, so "n/a" erases an earlier one.
  keys[fmt::format("token{}", suffix)] = token == "n/a" ? std::string() : std::string(token);
  return {};
}

}  // namespace orvex::storagetool::framework
