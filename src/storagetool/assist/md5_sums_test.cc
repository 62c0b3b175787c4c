#include "storagetool/assist/md5_sums.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

// MD5("hello") in its two spellings.
constexpr const char* kHex = "5d41402abc4b2a76b9719d911017c592";
constexpr const char* kBase64 = "XUFAKrxLKna5cZ2REBfFkg==";

TEST(HexMd5OfSum, ReadsHexAndBase64DigestsOnly) {
  struct Case {
    std::string sum, hex;
  } cases[] = {
      {kHex, kHex},
      {"5D41402ABC4B2A76B9719D911017C592", kHex},
      {kBase64, kHex},
      // Stray bits after the 16th byte: not the digest's spelling.
      {"XUFAKrxLKna5cZ2REBfFkh==", ""},
      // Unpadded, URL-safe alphabet, other lengths, quotes, other texts.
      {"XUFAKrxLKna5cZ2REBfFkg", ""},
      {"-_-_-_-_-_-_-_-_-_-_-w==", ""},
      {"XUFAKrxLKna5cZ2REBfFkgAA", ""},
      {std::string("\"") + kHex + "\"", ""},
      {"5d41402abc4b2a76b9719d911017c59", ""},
      {"not a digest", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HexMd5OfSum(c.sum), c.hex) << c.sum;
}

TEST(SameMd5Sum, ComparesDigestsWhateverTheirSpelling) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {kHex, kBase64, true},
      {kBase64, "5D41402ABC4B2A76B9719D911017C592", true},
      {kHex, kHex, true},
      {kHex, "5d41402abc4b2a76b9719d911017c593", false},
      {kBase64, "UMphHfrKsbOLIw70MNkuHg==", false},
      // Texts that are no digest match only themselves.
      {"garbage", "garbage", true},
      {"garbage", kHex, false},
      {"XUFAKrxLKna5cZ2REBfFkh==", kHex, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameMd5Sum(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(NormalMd5Sum, KeepsATextThatIsNoDigest) {
  EXPECT_EQ(NormalMd5Sum(kBase64), kHex);
  EXPECT_EQ(NormalMd5Sum("garbage"), "garbage");
}

}  // namespace
}  // namespace orvex::storagetool::assist
