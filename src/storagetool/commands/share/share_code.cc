/*
 * Turns a signed URL into an authorization code under an access code, and back. Writing encrypts
 * the URL's Base64 text; reading picks the version from the text, strips the wrapping, gathers
 * cipher, key and IV in a Decryption, then undoes AES and Base64 in turn. The access-code length
 * is checked on reading but not by the two encrypt functions, which leave it to their callers.
 */
#include "storagetool/commands/share/share_code.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <vector>

#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/commands/share/share_settings.h"
#include "storagetool/encrypt/aes_cbc.h"
#include "storagetool/encrypt/credential_cipher.h"
#include "util/base64.h"
#include "util/pbkdf2.h"

namespace orvex::storagetool::commands::share {

namespace texts = framework::texts;
namespace {

// Both values belong to the version-2 format, yet a code does not carry them, so changing either
// makes codes already handed out undecryptable. The 32 bytes make an AES-256 key.
constexpr unsigned kIterations = 10000;
constexpr size_t kKeyLength = 32;

std::unexpected<common::CliErrorType> Fail(std::string text) { return common::Fail(common::CliErrorType{std::move(text)}); }

// The input of AesDecrypt for either version: `cipher` is still the Base64 text from the code,
// while `key` and `iv` are raw bytes.
struct Decryption {
  std::string cipher, key, iv;
};

// The bare code out of the accepted wrappings of parameter `name`.
std::string ExtractCode(const std::string& text, std::string_view name) {
  std::string group;
  // The dot does not match a newline in RE2, so in a multi-line result text the group ends with
  // the URL's own line, before "Access Code:".
  const RE2 inUrl(fmt::format("http.+?{}=(.+)", name));
  if (RE2::PartialMatch(text, inUrl, &group)) return group;
  const std::string bare = fmt::format("{}=", name);
  if (text.starts_with(bare)) return text.substr(bare.size());
  if (text.starts_with("?" + bare)) return text.substr(bare.size() + 1);
  // Needed for a share with an empty website: its text has no "http" for the first pattern to find
  // and does not begin with "?".
  const RE2 resultText(fmt::format("^Authorization Code:\\n\\?{}=(.*)\\n\\nAccess Code:", name));
  if (RE2::PartialMatch(text, resultText, &group)) return group;
  return text;
}

// Standard Base64 has no "_", so the split cannot cut through a field. Salt and IV are decoded
// first, so a malformed code fails before the costly key derivation.
common::Result<Decryption> parseV2TokenParams(std::string_view code, std::string_view accessCode) {
  const std::vector<std::string_view> pieces = common::Split(code, '_');
  if (pieces.size() != 3) return Fail("three fields expected");
  auto salt = encrypt::Base64Decode(pieces[1]);
  if (!salt) return common::Fail(salt.error());
  auto iv = encrypt::Base64Decode(pieces[2]);
  if (!iv) return common::Fail(iv.error());
  return Decryption{std::string(pieces[0]), util::Pbkdf2HmacSha256(accessCode, *salt, kIterations, kKeyLength), *iv};
}

// The length comes first, so a wrong access-code length is reported even when the code is
// malformed too. The detailed parse errors are replaced by one text.
common::Result<Decryption> prepareV2Decrypt(const std::string& text, std::string_view accessCode) {
  if (auto r = IsV2ValidLen(accessCode); !r) return common::Fail(r.error());
  auto d = parseV2TokenParams(ExtractCode(text, "v2token"), accessCode);
  if (!d) return Fail(std::string(texts::kV2CodeUnparsed));
  return d;
}

// There is no salt: the key is the prefix followed by the six bytes of the access code, so equal
// inputs give equal codes.
common::Result<Decryption> prepareV1Decrypt(const std::string& text, std::string_view accessCode,
                                            const ShareSettings& s) {
  if (auto r = IsV1ValidLen(accessCode); !r) return common::Fail(r.error());
  return Decryption{ExtractCode(text, "token"), s.keyPrefix + std::string(accessCode), s.iv};
}

// Trimming drops a final line end, which would otherwise stick to the last field of a bare code.
common::Result<std::string> ReadCodeFile(std::string_view path) {
  auto content = assist::ReadWholeFile(path);
  if (!content) return common::Fail(content.error());
  return std::string(common::TrimSpace(*content));
}

}  // namespace

common::Result<> IsV1ValidLen(std::string_view accessCode) {
  if (accessCode.size() != 6) {
    return Fail(texts::AccessCodeNotSix(accessCode.size()));
  }
  return {};
}

common::Result<> IsV2ValidLen(std::string_view accessCode) {
  if (accessCode.size() < 8 || accessCode.size() > 18) {
    return Fail(texts::AccessCodeOutOfRange(accessCode.size()));
  }
  return {};
}

// Here it steers only the length rule; how a code is read depends on its text, not on this
// feature.
bool shareV1Enabled() { return framework::features::GlobalEnabled("shareV1"); }

common::Result<> isValidAccessLength(std::string_view accessCode) {
  return shareV1Enabled() ? IsV1ValidLen(accessCode) : IsV2ValidLen(accessCode);
}

common::Result<std::string> aesEncryptV2Token(std::string_view url, std::string_view accessCode) {
  auto salt = encrypt::CreatePBKDF2SaltRandomByte(32);
  if (!salt) return Fail(texts::SaltFailed(salt.error().Error()));
  const std::string key = util::Pbkdf2HmacSha256(accessCode, *salt, kIterations, kKeyLength);
  auto iv = encrypt::CreateIVRandomByte(16);
  if (!iv) return Fail(texts::IvFailed(iv.error().Error()));
  // The URL is Base64 text before it is encrypted, and the reading side decodes it again after
  // decrypting, so both have to change together.
  auto cipher = encrypt::AesEncrypt(util::Base64Encode(url), key, *iv);
  if (!cipher) return Fail(texts::EncryptFailed(cipher.error().Error()));
  return fmt::format("{}_{}_{}", *cipher, util::Base64Encode(*salt), util::Base64Encode(*iv));
}

common::Result<std::string> aesEncryptV1Token(std::string_view url, std::string_view accessCode,
                                              const ShareSettings& s) {
  return encrypt::AesEncrypt(util::Base64Encode(url), s.keyPrefix + std::string(accessCode), s.iv);
}

bool isV2token(std::string_view text) {
  return text.find("v2token") != std::string_view::npos || common::Split(text, '_').size() == 3;
}

common::Result<std::string> checkAuthorizationAndAccess(std::string_view code, std::string_view accessCode,
                                                        const ShareSettings& settings) {
  std::string text(code);
  if (text.starts_with("file://")) {
    auto content = ReadCodeFile(text.substr(7));
    if (!content) return common::Fail(content.error());
    text = std::move(*content);
  }
  auto d = isV2token(text) ? prepareV2Decrypt(text, accessCode) : prepareV1Decrypt(text, accessCode, settings);
  if (!d) return common::Fail(d.error());
  auto plain = encrypt::AesDecrypt(d->cipher, d->key, d->iv);
  // A wrong access code mostly shows as bad padding here; when the padding happens to fit, it is
  // left to the Base64 decoding below to notice.
  if (!plain) {
    return Fail(texts::CodeNotDecrypted(plain.error().Error()));
  }
  auto url = encrypt::Base64Decode(*plain);
  if (!url) {
    return Fail(texts::CodeNotDecoded(url.error().Error()));
  }
  if (url->empty()) return Fail(std::string(texts::kInvalidCodeOrAccess));
  return *url;
}

}  // namespace orvex::storagetool::commands::share
