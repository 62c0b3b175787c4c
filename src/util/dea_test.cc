/*
 * Tests the algorithm setting, the two encryptors and the key making as a caller sees them. Fixed
 * vectors made by another implementation pin the cipher text and the derived root key byte for
 * byte, since stored data depends on both. The other tests cover the text forms, the fallback to
 * AES, damaged input, refused input and the random source. Nearly all are tables of cases whose
 * name or value is printed on failure.
 */
#include "util/dea.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"

#include "common/run_flags.h"
#include "util/random.h"

namespace orvex::util {
namespace {

using testing_support::Hex;

class DeaTest : public ::testing::Test {
 protected:
  // The expected error texts below are English, so the language is pinned for the test and the
  // earlier one put back afterwards.
  void SetUp() override {
    savedLang_ = common::MessageLanguage;
    common::MessageLanguage = "en";
  }
  void TearDown() override {
    common::MessageLanguage = savedLang_;
    // Clears the source that the key and nonce test swaps in. It is done here because a failed
    // ASSERT leaves the test body early, while TearDown still runs.
    SetRandomBytesSource(nullptr);
  }
  std::string savedLang_;
};

// Two messages, one inside the other: the damaged-file text is the cause within the read error,
// and the tag stands in front of both.
constexpr const char* kDestroyed =
    "[USE_ERROR]Read configuration file failed. Cause: The file may be damaged. "
    "Run `orvex configure init` to initialize the configuration.";

TEST_F(DeaTest, TextForms) {
  struct {
    const char* text;
    bool ok;
    Dea dea;
  } parses[] = {
      {"intl", true, Dea::Intl}, {"INTL", true, Dea::Intl}, {"gm", true, Dea::Gm},
      {"Gm", true, Dea::Gm},     {"aes", false, Dea::Unset}, {"", false, Dea::Unset},
  };
  for (const auto& c : parses) {
    auto d = ParseDea(c.text);
    // ASSERT and not EXPECT, because the next lines read either the value or the error, and only
    // one of them is there.
    ASSERT_EQ(d.has_value(), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(*d, c.dea) << c.text;
    else EXPECT_EQ(d.error().errMessage, std::string("not a valid local dea: ") + c.text) << c.text;
  }

  // The cast below is valid for 3 as well, though no enumerator has that value, because Dea has a
  // fixed underlying type. DeaString still gives such a number a text, while MarshalDeaText
  // refuses it.
  struct {
    std::uint32_t value;
    const char* text;
    bool marshals;
  } forms[] = {{0, "unknown", false}, {1, "intl", true}, {2, "gm", true}, {3, "unknown", false}};
  for (const auto& c : forms) {
    const Dea d = static_cast<Dea>(c.value);
    EXPECT_EQ(DeaString(d), c.text) << c.value;
    auto m = MarshalDeaText(d);
    ASSERT_EQ(m.has_value(), c.marshals) << c.value;
    if (c.marshals) EXPECT_EQ(*m, c.text) << c.value;
    else EXPECT_EQ(m.error().errMessage, "not a valid local dea: " + std::to_string(c.value)) << c.value;
  }

  EXPECT_EQ(GetDeaList(), (std::vector<std::string>{"intl", "gm"}));
}

// The same text gives different results by edition: "des" is an error where the user may choose,
// and Intl where not. Even "gm" reads as Intl without the choice.
TEST_F(DeaTest, UnmarshalDependsOnEdition) {
  struct {
    const char* text;
    bool choice;
    bool ok;
    Dea dea;
  } cases[] = {
      {"GM", true, true, Dea::Gm},     {"intl", true, true, Dea::Intl}, {"des", true, false, Dea::Unset},
      {"gm", false, true, Dea::Intl},  {"des", false, true, Dea::Intl},
  };
  for (const auto& c : cases) {
    auto d = UnmarshalDeaText(c.text, c.choice);
    const std::string name = std::string(c.text) + (c.choice ? " with choice" : " without choice");
    ASSERT_EQ(d.has_value(), c.ok) << name;
    // With the choice, the user sees the configuration message and not ParseDea's own text.
    if (c.ok) EXPECT_EQ(*d, c.dea) << name;
    else
      EXPECT_EQ(d.error().GetErrorMessage(),
                "The value of localDea is invalid. Run `orvex configure init` to initialize the configuration.")
          << name;
  }
}

// Covers both ends of the number range and the first value past the registered ones; only 2 leads
// to the shorter SM4 key.
TEST_F(DeaTest, RegistryFallsBackToAes) {
  struct {
    std::uint32_t value;
    int keyLen, nonceLen;
  } cases[] = {{0, 32, 32}, {1, 32, 32}, {2, 16, 32}, {3, 32, 32}, {0xffffffff, 32, 32}};
  for (const auto& c : cases) {
    const DeaEncryptor& e = GetDeaEncryptor(static_cast<Dea>(c.value));
    EXPECT_EQ(e.GetKeyLen(), c.keyLen) << c.value;
    EXPECT_EQ(e.GetNonceLen(), c.nonceLen) << c.value;
  }
  // The fallback really is AES-GCM: same output as the registered AES encryptor.
  const std::string key(32, 'k'), nonce(32, 'n');
  // Comparing the bytes is meaningful because GCM gives the same output for the same key, nonce
  // and plain text.
  EXPECT_EQ(GetDeaEncryptor(static_cast<Dea>(7)).Encrypt("x", key, nonce),
            GetDeaEncryptor(Dea::Intl).Encrypt("x", key, nonce));
}

// Made with python's cryptography package:
//   AES:  AESGCM(key).encrypt(nonce, plain, None).hex()
//   SM4:  e = Cipher(algorithms.SM4(key), modes.GCM(nonce)).encryptor()
//         (e.update(plain) + e.finalize() + e.tag).hex()
// Keys and nonces are used as the bytes of their texts; 12 characters is the
// legacy nonce of old configurations.
struct Vector {
  Dea dea;
  std::string key, nonce, plain, sealedHex;
};

// The hex holds the cipher text and then the tag: "hello" gives 5 + 16 = 21 bytes, so 42 digits.
// Each algorithm has vectors with 32-character and with 12-character nonces.
const Vector kVectors[] = {
    {Dea::Intl, "k3Od9NkM8mRj8YkD0aWc4NdE6fGh8JsU", "n0Ac5Pe7Rg9Ti2Vk4Xm6Zo8Bq1Ds3Fu5", "hello",
     "a8d301178435a82b6a91ce067e73298abb6134f1f3"},
    {Dea::Intl, "k3Od9NkM8mRj8YkD0aWc4NdE6fGh8JsU", "5k9r3t7m1x6p", "legacy-secret-value",
     "ffcdece389edfc311dfa32fb9c731370593bcbc12b6cc408ccf67cdd1c48879909481a"},
    {Dea::Intl, "Zz09yY18xX27wW36vV45uU54tT63sS72", "aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0eF",
     "AKIAEXAMPLE0123456789/abcdefghij+klmnopqrstuvwxyz",
     "ac47a0a8b9dfaff396a12704fbaa4d7cac40baf076c870e2f4d7cac483db6556fc44133bb6a77ba5fd6fa88a965fc26eb001b19cc0"
     "a8db6281e2a2850a7264b443"},
    {Dea::Gm, "k3Od9NkM8mRj8YkD", "n0Ac5Pe7Rg9Ti2Vk4Xm6Zo8Bq1Ds3Fu5", "hello", "36c5e31bed45aa49da7adfecb50b55c1ec3c570a00"},
    {Dea::Gm, "k3Od9NkM8mRj8YkD", "5k9r3t7m1x6p", "legacy-secret-value",
     "0ed56a7f35a7fe326f489ca564745eb9bc711f4dc273345c3db2b67c75a31a6fd3cb42"},
    {Dea::Gm, "Q1w2E3r4T5y6U7i8", "aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0eF", "0123456789abcdef",
     "92a3b3420ada1a9960cb9aae8429916a234970b09a3c7588fed923f05eeaa8ba"},
};

// Algorithm, nonce and plain text together differ for each vector, so a failure points to one
// entry.
std::string Name(const Vector& v) { return std::string(DeaString(v.dea)) + "/" + v.nonce + "/" + v.plain; }

TEST_F(DeaTest, EncryptorsMatchIndependentVectors) {
  for (const auto& v : kVectors) {
    const DeaEncryptor& e = GetDeaEncryptor(v.dea);
    auto sealed = e.Encrypt(v.plain, v.key, v.nonce);
    ASSERT_TRUE(sealed.has_value()) << Name(v);
    EXPECT_EQ(sealed->size(), v.plain.size() + 16) << Name(v);
    // Comparing with the fixed hex is what catches a change of format; a round trip alone would
    // still pass if Encrypt and Decrypt changed together.
    EXPECT_EQ(Hex(*sealed), v.sealedHex) << Name(v);
    auto opened = e.Decrypt(*sealed, v.key, v.nonce);
    ASSERT_TRUE(opened.has_value()) << Name(v);
    EXPECT_EQ(*opened, v.plain) << Name(v);
  }
}

TEST_F(DeaTest, TamperedInputFailsAsDamagedFile) {
  // The key and nonce changes pick 'b' where an 'a' already stands, so the text really differs.
  // Cutting off the tag takes two paths: "hello" is left with 5 bytes, fewer than a tag, while
  // "legacy-secret-value" keeps 19, enough to be taken for a short text with a tag that then fails
  // to match.
  struct Tamper {
    const char* name;
    void (*apply)(std::string& sealed, std::string& key, std::string& nonce);
  } tampers[] = {
      {"flipped tag byte", [](std::string& s, std::string&, std::string&) { s.back() ^= 0x01; }},
      {"flipped body byte", [](std::string& s, std::string&, std::string&) { s.front() ^= 0x80; }},
      {"wrong key", [](std::string&, std::string& k, std::string&) { k[0] = k[0] == 'a' ? 'b' : 'a'; }},
      {"wrong nonce", [](std::string&, std::string&, std::string& n) { n[5] = n[5] == 'a' ? 'b' : 'a'; }},
      {"short input", [](std::string& s, std::string&, std::string&) { s.resize(15); }},
      {"tag cut off", [](std::string& s, std::string&, std::string&) { s.resize(s.size() - 16); }},
      {"empty input", [](std::string& s, std::string&, std::string&) { s.clear(); }},
      {"key too short", [](std::string&, std::string& k, std::string&) { k.pop_back(); }},
  };
  for (const auto& v : kVectors) {
    for (const auto& t : tampers) {
      // Sealed afresh for each change, because apply edits its arguments in place.
      std::string sealed = *GetDeaEncryptor(v.dea).Encrypt(v.plain, v.key, v.nonce);
      std::string key = v.key, nonce = v.nonce;
      t.apply(sealed, key, nonce);
      auto opened = GetDeaEncryptor(v.dea).Decrypt(sealed, key, nonce);
      ASSERT_FALSE(opened.has_value()) << Name(v) << ": " << t.name;
      // One message for all of them: a key of the wrong length or empty input reads the same as a
      // failed tag.
      EXPECT_EQ(opened.error().GetErrorMessage(), kDestroyed) << Name(v) << ": " << t.name;
    }
  }
}

// Unlike Decrypt, Encrypt passes errors on as they are. Empty text is refused before the cipher is
// reached; the wrong key lengths are refused by the cipher, and 32 bytes, right for AES, is wrong
// for SM4.
TEST_F(DeaTest, EncryptErrorsAreThePlainCipherErrors) {
  struct {
    const char* name;
    Dea dea;
    std::string plain, key;
    std::string message;
  } cases[] = {
      {"aes empty", Dea::Intl, "", std::string(32, 'k'), "input text is empty"},
      {"sm4 empty", Dea::Gm, "", std::string(16, 'k'), "input text is empty"},
      {"aes key 20", Dea::Intl, "x", std::string(20, 'k'), "aes: invalid key size 20"},
      {"sm4 key 32", Dea::Gm, "x", std::string(32, 'k'), "sm4: invalid key size 32"},
  };
  for (const auto& c : cases) {
    // The nonce has the usual length in each case, so only the text or the key can cause the
    // error.
    auto sealed = GetDeaEncryptor(c.dea).Encrypt(c.plain, c.key, std::string(32, 'n'));
    ASSERT_FALSE(sealed.has_value()) << c.name;
    EXPECT_EQ(sealed.error().GetErrorMessage(), c.message) << c.name;
  }
}

TEST_F(DeaTest, LargeValuesRoundTrip) {
  std::string big(1 << 20, '\0');
  // 131 is odd, so the low byte takes all 256 values in every run of 256 indexes (7, 138, 13,
  // ...). The data thus includes zero bytes and bytes that are not text.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + 7);
  for (Dea d : GetSupportDea()) {
    const DeaEncryptor& e = GetDeaEncryptor(d);
    auto kn = CreateKeyAndNonceByDea(d);
    ASSERT_TRUE(kn.has_value());
    auto sealed = e.Encrypt(big, kn->key, kn->nonce);
    ASSERT_TRUE(sealed.has_value()) << DeaString(d);
    auto opened = e.Decrypt(*sealed, kn->key, kn->nonce);
    ASSERT_TRUE(opened.has_value()) << DeaString(d);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 1 MiB.
    EXPECT_TRUE(*opened == big) << DeaString(d);
  }
}

TEST_F(DeaTest, KeyAndNonceLengthsFollowTheAlgorithm) {
  struct {
    std::uint32_t value;
    std::size_t keyLen, nonceLen;
  } cases[] = {{0, 32, 32}, {1, 32, 32}, {2, 16, 32}};
  for (const auto& c : cases) {
    auto kn = CreateKeyAndNonceByDea(static_cast<Dea>(c.value));
    ASSERT_TRUE(kn.has_value()) << c.value;
    EXPECT_EQ(kn->key.size(), c.keyLen) << c.value;
    EXPECT_EQ(kn->nonce.size(), c.nonceLen) << c.value;
    // Key and nonce are joined so that one search covers both; npos means that no character falls
    // outside the alphabet.
    EXPECT_EQ((kn->key + kn->nonce).find_first_not_of(kRandomAlphabet), std::string::npos) << c.value;
  }
  // Comes last in the test, since the failing source stays in place until TearDown. The error must
  // be the one GenerateRandomData gives, passed on unchanged.
  SetRandomBytesSource([](unsigned char*, std::size_t) { return false; });
  auto failed = CreateKeyAndNonceByDea(Dea::Intl);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().GetErrorMessage(), "Configuration failed. Try again.");
}

// Made with python: hashlib.pbkdf2_hmac("sha256", t3, salt, 10000, keylen),
// t3 the components chained by exclusive-or, each result byte written as the
// UTF-8 encoding of that code point.
TEST_F(DeaTest, RootKeyDerivation) {
  const std::string c0 = "RP6jAetjeOaeTyGIiJ6eBgGOCshiIGTaNkz6d8jcy1eBL793KU0W3ibQZbE8pRpawahm0Cjr";
  const std::string c1 = "q8Fh2LzX0pNc5VbT7mKd1RsW9yGe3JaU6oPi4HlQ0tYw8ZxE2uCn5BvM7gDf1kSj3rAq9Im";
  const std::string c2 = "Tt4Ww7Zz0Cc3Ff6Ii9Ll2Oo5Rr8Uu1Xx4Aa7Dd0Gg3Jj6Mm9Pp2Ss5Vv8Yy1Bb4Ee7Hh0Kk";
  const std::string c3 = "9a8b7c6d5e4f3g2h1i0jKLMNOPQRSTUVWXYZzyxwvutsrqponmlkjihgfedcba0123456789";
  const std::string salt = "n0Ac5Pe7Rg9Ti2Vk4Xm6Zo8Bq1Ds3Fu5";
  // The "sm4" key equals the first 16 bytes of the "aes" one: PBKDF2 with SHA-256 makes its output
  // in blocks of 32 bytes, and both lengths are served by the first block. Unset gives the AES key
  // because it falls back to that encryptor's length.
  struct {
    const char* name;
    Dea dea;
    std::string c0, c1, c2, c3;
    const char* keyHex;
  } cases[] = {
      {"aes", Dea::Intl, c0, c1, c2, c3, "028c5257c5c919ccf81832485215a8955e7350bd8588c0db72d9c291a6307f81"},
      {"unset is aes", Dea::Unset, c0, c1, c2, c3,
       "028c5257c5c919ccf81832485215a8955e7350bd8588c0db72d9c291a6307f81"},
      {"sm4", Dea::Gm, c0, c1, c2, c3, "028c5257c5c919ccf81832485215a895"},
      {"empty c1", Dea::Intl, c0, "", c2, c3, "5f8627b947070cea220c85feb1ffcd13e28261bfce3a39e3480ca694d4b351f3"},
      {"empty c2", Dea::Intl, c0, c1, "", c3, "5f8627b947070cea220c85feb1ffcd13e28261bfce3a39e3480ca694d4b351f3"},
      // "ab" ^ "é" gives code points above 127, which widen to two bytes each.
      {"non-ascii", Dea::Intl, "ab", "\xc3\xa9", "xyz", "Q",
       "59a90ece433c10a87943c7a70cddeda28b6c9f7b919fdc2e0bf6ef522e6285c9"},
  };
  // In the non-ASCII case each step doubles the length. "ab" with C3 A9 gives the code points A2
  // and CB, written as C2 A2 C3 8B; "xyz" then starts over at the fourth byte, and the four
  // results, all above 7F, become 8 bytes. The step with "Q" makes 16.
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(CreateCryptKey(c.dea, salt, c.c0, c.c1, c.c2, c.c3)), c.keyHex) << c.name;
  }
  // The same components under another salt must give another key, which shows that the salt
  // reaches the derivation.
  EXPECT_NE(CreateCryptKey(Dea::Intl, "another salt", c0, c1, c2, c3), CreateCryptKey(Dea::Intl, salt, c0, c1, c2, c3));
}

}  // namespace
}  // namespace orvex::util
