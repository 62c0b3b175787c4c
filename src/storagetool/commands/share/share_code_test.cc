#include "storagetool/commands/share/share_code.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_support.h"

namespace orvex::storagetool::commands::share {
namespace {

const std::string kUrl = "https://b.example/?AccessKeyId=ak&Policy=cA%3D%3D&Signature=s&prefix=docs%2F";
// Written by an independent AES-CBC / PBKDF2 implementation: salt 0..31,
// IV 100..115, access code "access-88".
const std::string kV2 =
    "R+B1InXzeutFMXv4rM3+oD3mZBM2eZ7cKNEsTB27UeNON0y4UWRiOzmfsZwC+bnD9LL6dXhV+YlfE8d3ivy6nTjHzXlwzkxv3yeeGpwy7wAztmQ"
    "Ab/RtE5A6QaO43vuSKJC017f5rwjVkbu/Tyfxjw==_AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=_ZGVmZ2hpamtsbW5vcHFycw==";
// Version 1 under the key prefix and IV below, access code "123456".
const std::string kV1 =
    "5HZTbhafREw2SIsmCx+BSYXNUliXBA6pawcRrj6mhrqmc4T5PVkmLHY3fFG+4ffUSm5IecPVpFPxzYjMR3qNTNU/8dqiwMimLqPKmRNrRd8qJ6CS"
    "lbHB2c0Ots496DgFmdGHPd/LWzChb1etL7OGvA==";

class ShareCodeTest : public ::testing::Test {
 protected:
  // kV1 decrypts only under exactly this key prefix and IV; the version-2 path reads none of the
  // settings.
  const ShareSettings settings_{"https://share.example", "zqFgEfpU68j7rw4cGTtDcD3VKd", "Se8FI7JJi4r0yh8s"};

  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = dir_ / name;
    // The qualifier is needed, as the plain name would find this method itself.
    testing_support::WriteFile(path, content);
    return path;
  }
  testing_support::TempDir dir_;
};

TEST_F(ShareCodeTest, EveryAcceptedFormDecodesToTheUrl) {
  // The lines after the code must not end up in it: extraction has to stop at the end of the URL's
  // line.
  const std::string result = "Authorization Code:\nhttps://share.example?v2token=" + kV2 +
                             "\n\nAccess Code:\naccess-88\n\nValid Until:\nMon, 01 Jan 2024 00:00:00 GMT +0800";
  // Without a website there is no "http", so this text is matched by the pattern anchored at
  // "Authorization Code:".
  const std::string emptySite =
      "Authorization Code:\n?v2token=" + kV2 + "\n\nAccess Code:\naccess-88\n\nValid Until:\nx";
  // The bare version-1 case needs no marker: standard Base64 has no "_", so the text is a single
  // piece and is not taken for version 2.
  const struct {
    std::string name, code, access;
  } cases[] = {
      {"bare v2", kV2, "access-88"},
      {"v2token=", "v2token=" + kV2, "access-88"},
      {"?v2token=", "?v2token=" + kV2, "access-88"},
      {"printed", "https://share.example?v2token=" + kV2, "access-88"},
      {"result file", "file://" + WriteFile("result.txt", result), "access-88"},
      {"result text, empty website", "file://" + WriteFile("empty-site.txt", emptySite), "access-88"},
      {"code line file", "file://" + WriteFile("line.txt", "  https://share.example?v2token=" + kV2 + "\n"),
       "access-88"},
      {"bare v1", kV1, "123456"},
      {"token=", "token=" + kV1, "123456"},
      {"printed v1", "https://share.example?token=" + kV1, "123456"},
  };
  for (const auto& c : cases) {
    auto url = checkAuthorizationAndAccess(c.code, c.access, settings_);
    ASSERT_TRUE(url) << c.name << ": " << url.error().Error();
    EXPECT_EQ(*url, kUrl) << c.name;
  }
}

// Version 2 draws a new salt and IV per code, so two codes of the same input must differ and still
// both decode. Version 1 draws nothing, which is why its output can be compared with the literal.
TEST_F(ShareCodeTest, WrittenCodesRoundTripAndDifferEachTime) {
  auto first = aesEncryptV2Token(kUrl, "my-access-code");
  auto second = aesEncryptV2Token(kUrl, "my-access-code");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const auto& code : {*first, *second}) {
    auto url = checkAuthorizationAndAccess("?v2token=" + code, "my-access-code", settings_);
    ASSERT_TRUE(url) << url.error().Error();
    EXPECT_EQ(*url, kUrl);
  }
  auto v1 = aesEncryptV1Token(kUrl, "123456", settings_);
  ASSERT_TRUE(v1);
  EXPECT_EQ(*v1, kV1);
}

TEST_F(ShareCodeTest, BadCodesAndAccessCodesAreRefused) {
  const std::string parse = "Invalid v2 authorization code, can not parse the authorization code\n";
  // The prefix "can not de" accepts both "decrypt" and "decode", as a wrong key may pass the
  // padding check by chance. The cut code keeps 40 Base64 characters, which are 30 bytes and no
  // multiple of the 16-byte AES block. The six accented letters take two bytes each, hence the
  // length 12.
  const struct {
    std::string name, code, access, prefix;
  } cases[] = {
      {"v2 access code too short", kV2, "1234567",
       "Invalid access code, the length [7] must greater than or equal to 8 and less than or equal to 18"},
      {"v2 access code too long", kV2, std::string(19, 'a'), "Invalid access code, the length [19] must"},
      {"v1 access code length", kV1, "1234567", "Invalid access code, the length [7] does not equal to 6"},
      {"v1 counts bytes", kV1, "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "Invalid access code, the length [12]"},
      {"four fields behind v2token", "v2token=a_b_c_d", "access-88", parse},
      {"bad salt", "v2token=abc_!!_ZGVmZ2hpamtsbW5vcHFycw==", "access-88", parse},
      {"wrong access code", kV2, "access-99", "Invalid authorization code or access code, can not de"},
      {"cut code", kV2.substr(0, 40) + kV2.substr(kV2.find('_')), "access-88",
       "Invalid authorization code or access code, can not decrypt the authorization code, [AesDecrypt Panic]"},
      {"four fields bare go to v1", "a_b_c_d", "123456", "Invalid authorization code or access code, can not"},
  };
  for (const auto& c : cases) {
    auto url = checkAuthorizationAndAccess(c.code, c.access, settings_);
    // Stops the test before error() is read on a result that holds a URL.
    ASSERT_FALSE(url) << c.name;
    EXPECT_TRUE(url.error().Error().starts_with(c.prefix)) << c.name << ": " << url.error().Error();
  }
  auto missing = checkAuthorizationAndAccess("file:///no/such/share-code", "access-88", settings_);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().Error().find("/no/such/share-code"), std::string::npos) << missing.error().Error();
}

TEST_F(ShareCodeTest, VersionIsChosenByTheTextAlone) {
  // Only three pieces make version 2 by count; "x?v2token=a" is a single piece and qualifies by
  // the word it contains.
  const struct {
    std::string text;
    bool v2;
  } cases[] = {{"abc", false}, {"a_b_c", true}, {"a_b", false}, {"a_b_c_d", false}, {"x?v2token=a", true}};
  for (const auto& c : cases) EXPECT_EQ(isV2token(c.text), c.v2) << c.text;
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
