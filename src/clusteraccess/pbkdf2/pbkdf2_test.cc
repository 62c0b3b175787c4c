#include "clusteraccess/pbkdf2/pbkdf2.h"

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::clusteraccess::pbkdf2 {
namespace {

std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {d[c >> 4], d[c & 15]};
  return out;
}

TEST(Pbkdf2Test, KnownVectors) {
  struct Case {
    std::string password, salt;
    unsigned iterations;
    size_t len;
    Hash hash;
    std::string hex;
  } cases[] = {
      // RFC 6070
      {"password", "salt", 1, 20, Hash::Sha1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, Hash::Sha1, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 0, 20, Hash::Sha1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      // RFC 7914, section 11
      {"passwd", "salt", 1, 32, Hash::Sha256, "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Key(c.password, c.salt, c.iterations, c.len, c.hash)), c.hex) << c.iterations;
}

}  // namespace
}  // namespace orvex::clusteraccess::pbkdf2
