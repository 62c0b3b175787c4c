/*
 * Checks AES-GCM against results made by another implementation, so a mistake shared by sealing
 * and opening cannot cancel itself out. A second test covers the refused key and nonce lengths.
 */
#include "util/aes_gcm.h"

#include <string>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::util {
namespace {

using testing_support::Hex;

// Made with python's cryptography package:
//   AESGCM(key).encrypt(nonce, plain, aad or None).hex()
// They cover the three AES key sizes, additional data, and nonces of 8, 12,
// 32 and 128 bytes (everything but 12 goes through the GHASH-derived counter).
struct SealCase {
  const char* name;
  std::string key, nonce, plain, aad, sealedHex;
};

// Each result is as long as its plain text plus the 16-byte tag: "x" gives 17 bytes, or 34 hex
// digits, and the empty text gives the tag alone.
const SealCase kSealCases[] = {
    {"aes-128 with aad", "0123456789abcdef", "unique-nonce", "sixteen byte msg", "header",
     "0cb492ccf93caf61ec9fe36c062ef2a3fa5c15615ea46532b835c5beb3f92272"},
    {"aes-192 32-byte nonce", "0123456789abcdefghijklmn", "a 32-byte nonce for aes-192 ok!!", "x", "",
     "8d935b4adcad1f3c3adb8089af3016353e"},
    {"aes-256 aad only", "k3Yb9QmX2vLp7RtZ0aWc4NdE6fGh8JsU", "eightnon", "", "only aad",
     "49e9d31af5d8d49f502f60d34b1d0ead"},
    {"aes-256 128-byte nonce", "k3Yb9QmX2vLp7RtZ0aWc4NdE6fGh8JsU", std::string(128, 'N'), "long nonce", "",
     "0c42ca9fb5331a595622d415d6fb02e1443a69a3a503313e090a"},
};

TEST(AesGcmTest, SealAndOpenMatchIndependentVectors) {
  for (const auto& c : kSealCases) {
    auto sealed = AesGcmSeal(c.key, c.nonce, c.plain, c.aad);
    ASSERT_TRUE(sealed.has_value()) << c.name;
    EXPECT_EQ(Hex(*sealed), c.sealedHex) << c.name;
    // Opens what was just sealed, with the same additional data; the check further down changes
    // that data by one character and must fail.
    auto opened = AesGcmOpen(c.key, c.nonce, *sealed, c.aad);
    ASSERT_TRUE(opened.has_value()) << c.name;
    EXPECT_EQ(*opened, c.plain) << c.name;
    // Additional data is authenticated too.
    EXPECT_FALSE(AesGcmOpen(c.key, c.nonce, *sealed, c.aad + "!").has_value()) << c.name;
  }
}

TEST(AesGcmTest, RefusedLengthsAreErrors) {
  // A valid key, so that the nonce cases get past the key check.
  const std::string key32(32, 'k');
  struct {
    const char* name;
    std::string key, nonce;
    std::string message;
  } cases[] = {
      {"key 31", std::string(31, 'k'), "nonce", "aes: invalid key size 31"},
      {"key 0", "", "nonce", "aes: invalid key size 0"},
      {"empty nonce", key32, "", "gcm: invalid nonce size 0"},
      {"nonce 129", key32, std::string(129, 'n'), "gcm: invalid nonce size 129"},
  };
  for (const auto& c : cases) {
    auto sealed = AesGcmSeal(c.key, c.nonce, "data");
    ASSERT_FALSE(sealed.has_value()) << c.name;
    EXPECT_EQ(sealed.error().errMessage, c.message) << c.name;
    // Refused lengths give an untagged error.
    EXPECT_EQ(sealed.error().errTag, common::ErrTag::None) << c.name;
    // 20 bytes could hold a tag and 4 bytes of data, so the input is not simply too short to be
    // opened.
    EXPECT_FALSE(AesGcmOpen(c.key, c.nonce, std::string(20, 'x')).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace orvex::util
