/*
 * Exercises the cipher with a fixed key and IV: round trips around the block boundary, refusal of
 * wrong keys and malformed texts, the byte offsets in Base64 errors, and the padding by itself.
 */
#include "storagetool/encrypt/aes_cbc.h"

#include <gtest/gtest.h>

#include "util/base64.h"

namespace orvex::storagetool::encrypt {
namespace {

// 32 bytes select AES-256. The repeated letter matters too: the wrong-key test walks through a to
// z and meets this key at 'k'.
const std::string kKey(32, 'k');
const std::string kIv(16, 'v');

TEST(AesCbcTest, RoundTripAndSizes) {
  for (std::string text : {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'),
                           std::string(33, 'z')}) {
    auto stored = AesEncrypt(text, kKey, kIv);
    ASSERT_TRUE(stored) << text.size();
    // Lengths 0, 1 and 15 give 16 bytes, 16 gives 32 and 33 gives 48: a text that fills its blocks
    // gains one more.
    EXPECT_EQ(Base64Decode(*stored)->size(), (text.size() / 16 + 1) * 16) << text.size();
    EXPECT_EQ(*AesDecrypt(*stored, kKey, kIv), text) << text.size();
  }
  // 16 bytes pad to 32, and Base64 turns 32 bytes into 11 groups of 4 characters, 44 in all.
  EXPECT_EQ(AesEncrypt(std::string(16, 'a'), kKey, kIv)->size(), 44u);
  EXPECT_EQ(AesEncrypt("x", std::string(20, 'k'), kIv).error().Error(), "crypto/aes: invalid key size 20");
}

TEST(AesCbcTest, WrongKeyOrBadTextIsRefused) {
  auto stored = *AesEncrypt("secret-access-key", kKey, kIv);
  int refused = 0;
  // Under another key the padding almost never checks out; a wrong key must
  // never be mistaken for the credential.
  for (char c = 'a'; c <= 'z'; ++c) {
    auto plain = AesDecrypt(stored, std::string(32, c), kIv);
    // This is the right key, which decrypts, so it must not count among the refusals.
    if (c == 'k') continue;
    if (!plain) {
      ++refused;
      EXPECT_EQ(plain.error().Error(), "AesDecrypt Panic");
    }
  }
  // Of the 25 wrong keys one may pass: a garbled last byte equals 1 about once in 256 times, and
  // that alone is valid padding.
  EXPECT_GE(refused, 24);
  // 20 bytes is not whole blocks.
  EXPECT_EQ(AesDecrypt(util::Base64Encode(std::string(20, 'q')), kKey, kIv).error().Error(), "AesDecrypt Panic");
  EXPECT_EQ(AesDecrypt(stored, kKey, "short").error().Error(), "AesDecrypt Panic");
  EXPECT_FALSE(AesDecrypt("not base64!", kKey, kIv));
  EXPECT_FALSE(AesDecrypt("", kKey, kIv));
}

TEST(Base64DecodeTest, ErrorsNameTheOffendingByte) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"not base64!", "illegal base64 data at input byte 3"},
      {"QUJD\n", "illegal base64 data at input byte 4"},  // no line breaks in a stored value
      {"QQ=A", "illegal base64 data at input byte 3"},
      {"QUJ", "illegal base64 data at input byte 3"},
      {"Q===", "illegal base64 data at input byte 4"},
  };
  for (const auto& c : cases) {
    auto r = Base64Decode(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().Error(), c.error) << c.text;
  }
  // The same four characters that fail above with a line break after them decode without it.
  EXPECT_EQ(Base64Decode("QUJD").value_or("?"), "ABC");
}

TEST(AesCbcTest, Padding) {
  EXPECT_EQ(PKCS5Padding("abc", 8), std::string("abc\5\5\5\5\5"));
  // A full block of 8 gets 8 more bytes of value 8, the case where padding doubles the length.
  EXPECT_EQ(PKCS5Padding("12345678", 8), std::string("12345678") + std::string(8, '\x08'));
}

}  // namespace
}  // namespace orvex::storagetool::encrypt
