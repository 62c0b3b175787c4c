#include "storagetool/assist/etags.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

TEST(SameETag, QuotesAsideTheTagsMustMatch) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"\"5d41402abc4b2a76b9719d911017c592\"", "\"5d41402abc4b2a76b9719d911017c592\"", true},
      // A copy's document bare, the HEAD's header quoted, in either order.
      {"5d41402abc4b2a76b9719d911017c592", "\"5d41402abc4b2a76b9719d911017c592\"", true},
      {"\"5d41402abc4b2a76b9719d911017c592\"", "5d41402abc4b2a76b9719d911017c592", true},
      {"\"0123abcd-3\"", "0123abcd-3", true},
      {"\"5d41402abc4b2a76b9719d911017c592\"", "\"5d41402abc4b2a76b9719d911017c593\"", false},
      {"\"0123abcd-3\"", "\"0123abcd-4\"", false},
      // Only one pair of quotes goes; a tag is opaque, its case counts.
      {"\"\"abc\"\"", "abc", false},
      {"\"ABC\"", "abc", false},
      {"\"abc\"", "", false},
      {"\"\"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameETag(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(Md5OfETag, OnlyATagOfThirtyTwoHexDigitsIsAnMd5) {
  struct Case {
    std::string etag, md5;
  } cases[] = {
      {"\"5d41402abc4b2a76b9719d911017c592\"", "5d41402abc4b2a76b9719d911017c592"},
      {"5d41402abc4b2a76b9719d911017c592", "5d41402abc4b2a76b9719d911017c592"},
      {"\"5D41402ABC4B2A76B9719D911017C592\"", "5d41402abc4b2a76b9719d911017c592"},
      // A multipart upload's tag, and tags of other lengths or digits.
      {"\"5d41402abc4b2a76b9719d911017c592-2\"", ""},
      {"\"5d41402abc4b2a76b9719d911017c59\"", ""},
      {"\"5d41402abc4b2a76b9719d911017c592a\"", ""},
      {"\"5d41402abc4b2a76b9719d911017c59g\"", ""},
      {"W/\"5d41402abc4b2a76b9719d911017c592\"", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5OfETag(c.etag), c.md5) << c.etag;
}

TEST(UnquotedETag, DropsOneQuoteAtEachEnd) {
  EXPECT_EQ(UnquotedETag("\"abc\""), "abc");
  EXPECT_EQ(UnquotedETag("abc"), "abc");
  EXPECT_EQ(UnquotedETag("\"abc"), "abc");
  EXPECT_EQ(UnquotedETag("\""), "");
}

}  // namespace
}  // namespace orvex::storagetool::assist
