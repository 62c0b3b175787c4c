/*
 * Maps the stored algorithm setting to its encryptor and makes the keys used with it. Text forms
 * are parsed and written here, while GetDeaEncryptor turns the number into one of the long-lived
 * encryptor objects. CreateKeyAndNonceByDea and CreateCryptKey both ask that encryptor for its
 * lengths, so a key fits the cipher it is made for.
 */
#include "util/dea.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <fmt/format.h>
#include <openssl/crypto.h>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "util/aes_gcm.h"
#include "util/paths.h"
#include "util/pbkdf2.h"
#include "util/random.h"
#include "util/sm4_gcm.h"

namespace orvex::util {
namespace {

// Part of the key derivation: another count gives another root key, and data sealed under the old
// one no longer opens.
constexpr int kPbkdf2Iterations = 10000;

// Same lengths and cipher as the Intl entry, so what is sealed under an unregistered number opens
// with Intl too.
const AesEncryptor& FallbackEncryptor() {
  static const AesEncryptor aes{32, 32};
  return aes;
}

// Filled once on first use and never changed afterwards.
const std::map<Dea, const DeaEncryptor*>& EncryptorsByDea() {
  static const AesEncryptor aes{32, 32};
  static const Sm4Encryptor sm4{16, 32};
  static const std::map<Dea, const DeaEncryptor*> registry{{Dea::Intl, &aes}, {Dea::Gm, &sm4}};
  return registry;
}

// Each byte of `text` exclusive-or the key byte at the same index (the key
// repeats), appended as the code point of the result in UTF-8.
std::string XorEncodeStr(std::string_view text, std::string_view key) {
  std::string out;
  if (key.empty()) return out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For example 'a' (0x61) with key byte 0xC3 gives 0xA2, which is 0x80 or more and is written
    // as the two bytes C2 A2. The output can therefore be longer than `text`.
    const auto code = static_cast<unsigned char>(text[i] ^ key[i % key.size()]);
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// OPENSSL_cleanse is used because a compiler may drop a plain fill of memory that is not read
// again. It must run before clear(), which sets the size to 0 and would leave nothing to
// overwrite.
void Wipe(std::string& s) {
  OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

}  // namespace

std::string_view DeaString(Dea dea) {
  switch (dea) {
    case Dea::Intl: return "intl";
    case Dea::Gm: return "gm";
    case Dea::Unset: break;
  }
  return "unknown";
}

common::Result<std::string> MarshalDeaText(Dea dea) {
  // Checked before DeaString, so that its "unknown" does not end up as a stored value.
  if (dea != Dea::Intl && dea != Dea::Gm)
    return common::Fail(common::CliErrorType{
        fmt::format("not a valid local dea: {}", static_cast<std::uint32_t>(dea))});
  return std::string(DeaString(dea));
}

common::Result<Dea> ParseDea(std::string_view text) {
  const std::string lower = common::ToLower(text);
  if (lower == "gm") return Dea::Gm;
  if (lower == "intl") return Dea::Intl;
  return common::Fail(common::CliErrorType{fmt::format("not a valid local dea: {}", text)});
}

common::Result<Dea> UnmarshalDeaText(std::string_view text, bool editionOffersChoice) {
  if (!editionOffersChoice) return Dea::Intl;
  auto dea = ParseDea(text);
  if (!dea)
    return common::Fail(common::CliErrorType{
        common::GetMessageWithOneParam("CONFIG_DEA_VALUE_UNSUPPORT_ERROR", CliName)});
  return dea;
}

std::vector<Dea> GetSupportDea() { return {Dea::Intl, Dea::Gm}; }

std::vector<std::string> GetDeaList() {
  std::vector<std::string> out;
  for (Dea d : GetSupportDea()) out.emplace_back(DeaString(d));
  return out;
}

common::CliErrorType ConfigDestroyedError() {
  return common::UseTagError(common::GetMessageWithOneParam(
      "CONFIG_READ_FILE_ERROR", common::GetMessageWithOneParam("CONFIG_DESTROYED_ERROR", CliName)));
}

const DeaEncryptor& GetDeaEncryptor(Dea dea) {
  const auto& registry = EncryptorsByDea();
  auto it = registry.find(dea);
  return it != registry.end() ? *it->second : FallbackEncryptor();
}

common::Result<KeyAndNonce> CreateKeyAndNonceByDea(Dea dea) {
  const DeaEncryptor& enc = GetDeaEncryptor(dea);
  auto key = GenerateRandomData(static_cast<std::size_t>(enc.GetKeyLen()));
  if (!key) {
    common::CLIDebug("Failed to generate key.");
    return common::Fail(key.error());
  }
  auto nonce = GenerateRandomData(static_cast<std::size_t>(enc.GetNonceLen()));
  if (!nonce) {
    // The key is already made but will not be returned, so it is wiped before the error goes out.
    Wipe(*key);
    common::CLIDebug("Failed to generate nonce.");
    return common::Fail(nonce.error());
  }
  return KeyAndNonce{std::move(*key), std::move(*nonce)};
}

std::string CreateCryptKey(Dea dea, std::string_view salt, std::string_view c0, std::string_view c1,
                           std::string_view c2, std::string_view c3) {
  // The order matters: each step works on the UTF-8 output of the one before, which may have
  // grown, so the next component lines up with those bytes and not with the characters of c0.
  std::string t1 = XorEncodeStr(c0, c1);
  std::string t2 = XorEncodeStr(t1, c2);
  std::string t3 = XorEncodeStr(t2, c3);
  Wipe(t1);
  Wipe(t2);
  std::string key = Pbkdf2HmacSha256(t3, salt, kPbkdf2Iterations,
                                     static_cast<std::size_t>(GetDeaEncryptor(dea).GetKeyLen()));
  Wipe(t3);
  return key;
}

}  // namespace orvex::util
