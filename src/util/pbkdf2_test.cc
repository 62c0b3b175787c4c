#include "util/pbkdf2.h"

#include <string>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "util/sha256.h"

namespace orvex::util {
namespace {

using namespace std::string_literals;

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the widely
// used RFC 6070-style set), plus two made with python's hashlib: a password
// longer than the hash block (hashed first, as the store's 144-byte text is)
// and a length that needs a second output block.
TEST(Pbkdf2Test, PublishedVectors) {
  std::string longPassword;
  for (int i = 32; i < 132; ++i) longPassword.push_back(static_cast<char>(i));
  for (int i = 33; i < 77; ++i) longPassword.push_back(static_cast<char>(i));
  const struct {
    std::string password, salt;
    unsigned iterations;
    std::size_t length;
    const char* hex;
  } cases[] = {
      {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      {"pass\0word"s, "sa\0lt"s, 4096, 16, "89b69d0516f829893c696226650a8687"},
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"Password", "NaCl", 80000, 64,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
       "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
      {longPassword, "nonce-of-thirty-two-characters!!", 10000, 32,
       "5c232a57c6f4c16e1df956fa66742d565a1f72f392d07fe6a0153102a72ec8ca"},
      {std::string(64, 'k'), "", 3, 33, "50719ca9d2eb86bc736ac82633255e81ee8de8ebd5f9dcb608c5db4718d102a883"},
      // Blocks derived side by side and on threads of their own, the last cut.
      {"password", "salt", 1000, 100,
       "632c2812e46d4604102ba7618e9d6d7d2f8128f6266b4a03264d2a0460b7dcb388b3b1131f741bcbeb02541c8c2e97bd"
       "8bed62ab6425542e45512b7312f440ebc6e21f4356a5edf32cf0394e0d5be940e0e930cfe21e38a3ff94e28d26c23fac"
       "7701ac92"},
  };
  // Both paths: the one of this processor (its SHA instructions where it has
  // them) and the one of processors without them.
  for (const auto& c : cases) {
    EXPECT_EQ(testing_support::Hex(Pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length)), c.hex)
        << c.password.size() << "-byte password, " << c.iterations << " rounds";
    EXPECT_EQ(testing_support::Hex(Pbkdf2HmacSha256Portable(c.password, c.salt, c.iterations, c.length)), c.hex)
        << c.password.size() << "-byte password, " << c.iterations << " rounds, portable";
  }
}

// The stored credentials' key: 512 bytes of 10,000 rounds, sixteen blocks in
// groups on several threads, checked by its digest (python's hashlib).
TEST(Pbkdf2Test, TheStoresLongKeyIsWholeOnEveryPath) {
  const std::string password(32, 'k');
  const std::string key = Pbkdf2HmacSha256(password, "salt-of-the-store", 10000, 512);
  ASSERT_EQ(key.size(), 512u);
  EXPECT_EQ(testing_support::Hex(DigestBytes(Sha256(key))),
            "098d57017b214dc85e9163c3b41005dd76cdd949541d4ed8f6374babb8b273ed");
  EXPECT_EQ(Pbkdf2HmacSha256Portable(password, "salt-of-the-store", 10000, 512), key);
}

// RFC 6070, and 0 rounds counting as 1 in both forms.
TEST(Pbkdf2Test, Sha1VectorsAndZeroRounds) {
  const struct {
    const char* password;
    const char* salt;
    unsigned iterations;
    std::size_t length;
    const char* hex;
  } cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {"password", "salt", 0, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing_support::Hex(Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length)), c.hex)
        << c.password << ", " << c.iterations << " rounds";
  }
  EXPECT_EQ(Pbkdf2HmacSha256("password", "salt", 0, 32), Pbkdf2HmacSha256("password", "salt", 1, 32));
}

}  // namespace
}  // namespace orvex::util
