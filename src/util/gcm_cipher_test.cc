#include "util/gcm_cipher.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "util/aes_gcm.h"
#include "util/sm4_gcm.h"

namespace orvex::util {
namespace {

// One step of a sequence run on one thread, which keeps its keyed handle
// from step to step.
struct Step {
  bool sm4;
  std::string key;
  std::string nonce;
  std::string plain;
  std::string aad;
};

std::string Seal(const Step& s) {
  auto r = s.sm4 ? Sm4GcmSeal(s.key, s.nonce, s.plain, s.aad) : AesGcmSeal(s.key, s.nonce, s.plain, s.aad);
  return r ? *r : "seal failed: " + r.error().errMessage;
}

// The sealed text of `s` from a thread of its own, whose handle starts empty.
std::string SealFresh(const Step& s) {
  std::string out;
  std::thread([&] { out = Seal(s); }).join();
  return out;
}

TEST(GcmCipherTest, AKeptHandleGivesWhatAFreshOneGives) {
  const std::string k16(16, 'k'), k32(32, 'K'), other16(16, 'o');
  // The same 16-byte key under AES-128 and SM4, keys that change back and
  // forth, nonces of several lengths, additional data on and off.
  const std::vector<Step> steps = {
      {false, k32, "nonce-twelve", "AKBENCH000001", ""},
      {false, k32, "nonce-other!", "AKBENCH000002", ""},
      {false, k16, "nonce-twelve", "AKBENCH000001", ""},
      {true, k16, "nonce-twelve", "AKBENCH000001", ""},
      {false, k16, "nonce-twelve", "AKBENCH000001", "aad"},
      {true, other16, std::string(32, 'n'), "", ""},
      {false, k32, "n", "a longer plain text of more than one block", "header"},
      {false, k32, "nonce-twelve", "AKBENCH000001", ""},
  };
  for (const Step& s : steps) {
    const std::string want = SealFresh(s);
    EXPECT_EQ(Seal(s), want) << s.plain << " sm4=" << s.sm4 << " key size " << s.key.size();
    auto opened = s.sm4 ? Sm4GcmOpen(s.key, s.nonce, want, s.aad) : AesGcmOpen(s.key, s.nonce, want, s.aad);
    ASSERT_TRUE(opened.has_value()) << s.plain;
    EXPECT_EQ(*opened, s.plain);
  }
}

TEST(GcmCipherTest, AFailedOpenLeavesTheHandleSound) {
  const std::string key(32, 'K');
  auto sealed = AesGcmSeal(key, "nonce-twelve", "secret value");
  ASSERT_TRUE(sealed.has_value());
  std::string tampered = *sealed;
  tampered.back() ^= 1;

  const struct {
    std::string key;
    std::string sealed;
    bool ok;
  } cases[] = {
      {key, tampered, false},
      {key, *sealed, true},
      {std::string(32, 'W'), *sealed, false},
      {key, sealed->substr(0, 5), false},
      {key, *sealed, true},
  };
  for (const auto& c : cases) {
    auto opened = AesGcmOpen(c.key, "nonce-twelve", c.sealed);
    ASSERT_EQ(opened.has_value(), c.ok) << c.sealed.size();
    if (c.ok) EXPECT_EQ(*opened, "secret value");
    else EXPECT_EQ(opened.error().errMessage, "gcm: message authentication failed");
  }
}

}  // namespace
}  // namespace orvex::util
