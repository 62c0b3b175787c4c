/*
 * Runs a published example in both directions, then checks that changed additional data and wrong
 * lengths are refused. The example is kept as hex and decoded inside the test.
 */
#include "util/sm4_gcm.h"

#include <string>

#include <gtest/gtest.h>

#include "util/hex.h"

namespace orvex::util {
namespace {

// Takes the value without a check, since only the constants below are passed in.
std::string FromHex(std::string_view hex) { return HexDecode(hex).value(); }

// The SM4-GCM example of RFC 8998, Appendix A.1.
constexpr const char* kKey = "0123456789ABCDEFFEDCBA9876543210";
// At 12 bytes the nonce forms the counter block directly, without GHASH.
constexpr const char* kIv = "00001234567800000000ABCD";
// These 20 bytes are no multiple of the 16-byte block, so the zero fill of additional data is
// exercised too.
constexpr const char* kAad = "FEEDFACEDEADBEEFFEEDFACEDEADBEEFABADDAD2";
constexpr const char* kPlain =
    "AAAAAAAAAAAAAAAABBBBBBBBBBBBBBBBCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDD"
    "EEEEEEEEEEEEEEEEFFFFFFFFFFFFFFFFEEEEEEEEEEEEEEEEAAAAAAAAAAAAAAAA";
constexpr const char* kCipher =
    "17F399F08C67D5EE19D0DC9969C4BB7D5FD46FD3756489069157B282BB200735"
    "D82710CA5C22F0CCFA7CBF93D496AC15A56834CBCF98C397B4024A2691233B8D";
constexpr const char* kTag = "83DE3541E4C2B58177E065A9BF7B62EC";

TEST(Sm4GcmTest, PublishedExampleWithAdditionalData) {
  const std::string key = FromHex(kKey), iv = FromHex(kIv), aad = FromHex(kAad), plain = FromHex(kPlain);
  const std::string sealedWant = FromHex(kCipher) + FromHex(kTag);

  auto sealed = Sm4GcmSeal(key, iv, plain, aad);
  ASSERT_TRUE(sealed.has_value()) << sealed.error().errMessage;
  EXPECT_EQ(*sealed, sealedWant);

  // Opens the published bytes, not the output of the call above, so the two directions are checked
  // independently.
  auto opened = Sm4GcmOpen(key, iv, sealedWant, aad);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, plain);

  std::string badAad = aad;
  // One flipped bit, with key, nonce, cipher text and tag all still right, shows that the tag
  // covers the additional data.
  badAad[0] ^= 1;
  EXPECT_FALSE(Sm4GcmOpen(key, iv, sealedWant, badAad).has_value());
}

TEST(Sm4GcmTest, RefusedLengthsAreErrors) {
  const std::string key16(16, 'k');
  struct {
    const char* name;
    std::string key, nonce;
    std::string message;
  } cases[] = {
      {"key 32", std::string(32, 'k'), "nonce", "sm4: invalid key size 32"},
      {"key 15", std::string(15, 'k'), "nonce", "sm4: invalid key size 15"},
      {"empty nonce", key16, "", "gcm: invalid nonce size 0"},
  };
  for (const auto& c : cases) {
    auto sealed = Sm4GcmSeal(c.key, c.nonce, "data");
    ASSERT_FALSE(sealed.has_value()) << c.name;
    EXPECT_EQ(sealed.error().errMessage, c.message) << c.name;
    // Twenty bytes leave room for a 16-byte tag and 4 bytes of cipher text. Only the refusal is
    // checked here, not its message.
    EXPECT_FALSE(Sm4GcmOpen(c.key, c.nonce, std::string(20, 'x')).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace orvex::util
