/*
 * Tests the store directly, with no network. The listing tests share a fixture of six keys and
 * follow pages until one is not truncated, so they check that consecutive pages neither skip nor
 * repeat an entry. The others walk through bucket errors and one multipart upload, whose steps
 * depend on the ones before.
 */
#include "store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvex::s3floor {
namespace {

// Builds a stored body from text, in TMPDIR when it is set and in /tmp otherwise.
std::shared_ptr<const Body> BodyOf(const std::string& text) {
  BodyWriter w(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  EXPECT_TRUE(w.Append(text).has_value());
  return *w.Finish();
}

class StoreListing : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.CreateBucket("bench").has_value());
    // Without a delimiter these are six entries; with "/" they fold into four, "b/" standing for
    // three keys, one of them nested deeper.
    for (std::string key : {"a", "b/1", "b/2", "b/c/3", "c", "d/4"}) {
      Object o;
      o.pieces.push_back(BodyOf(key));
      o.size = key.size();
      ASSERT_TRUE(store.Put("bench", key, o).has_value());
    }
  }
  // Every page from the start: the keys and common prefixes in order.
  std::vector<std::string> All(ListQuery q, int* pages = nullptr) {
    // Feeds each page's last entry back as the marker, as a paging client does. Common prefixes
    // get a "*" so that they can't be mistaken for keys, and pages receives the number of calls
    // made.
    std::vector<std::string> out;
    for (int n = 1;; ++n) {
      auto page = store.List("bench", q);
      EXPECT_TRUE(page.has_value());
      for (const auto& o : page->contents) out.push_back(o.key);
      for (const auto& p : page->commonPrefixes) out.push_back(p + "*");
      if (pages) *pages = n;
      if (!page->truncated) return out;
      q.after = page->last;
    }
  }
  Store store{"/tmp"};
};

TEST_F(StoreListing, PagesMeetWhateverTheirSize) {
  using V = std::vector<std::string>;
  struct Case {
    std::string prefix, delimiter;
    std::size_t maxKeys;
    V want;
    int pages;
  };
  // The page counts test the edges of truncation: six keys at two a page take 3 pages, not 4,
  // because the last full page finds nothing after it. With "/" and one a page, the marker "b/"
  // must not bring that prefix up again, which leaves 4.
  for (const Case& c : {
           Case{"", "", 1000, V{"a", "b/1", "b/2", "b/c/3", "c", "d/4"}, 1},
           Case{"", "", 2, V{"a", "b/1", "b/2", "b/c/3", "c", "d/4"}, 3},
           Case{"", "/", 1000, V{"a", "c", "b/*", "d/*"}, 1},
           Case{"", "/", 1, V{"a", "b/*", "c", "d/*"}, 4},
           Case{"b/", "/", 1000, V{"b/1", "b/2", "b/c/*"}, 1},
           Case{"b/", "/", 2, V{"b/1", "b/2", "b/c/*"}, 2},
           Case{"b", "", 1000, V{"b/1", "b/2", "b/c/3"}, 1},
           Case{"x", "/", 1000, V{}, 1},
       }) {
    int pages = 0;
    auto got = All({c.prefix, c.delimiter, "", c.maxKeys}, &pages);
    // Keys and prefixes come interleaved in key order across pages; within a
    // page this helper lists keys first, so compare as sets of order per kind.
    std::sort(got.begin(), got.end());
    V want = c.want;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.prefix << " " << c.delimiter << " " << c.maxKeys;
    EXPECT_EQ(pages, c.pages) << c.prefix << " " << c.delimiter << " " << c.maxKeys;
  }
}

TEST_F(StoreListing, StartsAfterTheMarker) {
  // The marker itself is not listed, so the result starts at "b/c/3".
  EXPECT_EQ(All({"", "", "b/2", 1000}), (std::vector<std::string>{"b/c/3", "c", "d/4"}));
  // A marker inside a common prefix has listed that prefix.
  EXPECT_EQ(All({"", "/", "b/1", 1000}), (std::vector<std::string>{"c", "d/*"}));
  // The marker sorts before the prefix and so drops nothing.
  EXPECT_EQ(All({"b/", "", "a", 1000}), (std::vector<std::string>{"b/1", "b/2", "b/c/3"}));
}

TEST_F(StoreListing, NoKeysAskedIsNotTruncated) {
  // The bucket does hold keys, so the walk meets an entry it has no room for; the result must
  // still say that nothing is left.
  auto page = store.List("bench", {"", "", "", 0});
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(page->contents.empty());
  EXPECT_FALSE(page->truncated);
}

TEST(StoreBuckets, NamesAndMissingBuckets) {
  Store store("/tmp");
  // In turn: too short, a capital letter, one character over the limit of 63, and a space.
  for (const std::string& bad : std::vector<std::string>{"ab", "Upper", std::string(64, 'a'), "with space"})
    EXPECT_EQ(store.CreateBucket(bad).error().code, "InvalidBucketName") << bad;
  EXPECT_EQ(store.Get("nope", "k").error().code, "NoSuchBucket");
  ASSERT_TRUE(store.CreateBucket("bench").has_value());
  EXPECT_TRUE(store.CreateBucket("bench").has_value());
  EXPECT_EQ(store.Get("bench", "k").error().code, "NoSuchKey");
  // An object without any bytes still makes its bucket non-empty.
  ASSERT_TRUE(store.Put("bench", "k", Object{}).has_value());
  EXPECT_EQ(store.DeleteBucket("bench").error().code, "BucketNotEmpty");
}

TEST(StoreUploads, CompleteChecksOrderETagsAndSizes) {
  Store store("/tmp");
  ASSERT_TRUE(store.CreateBucket("bench").has_value());
  auto id = store.StartUpload("bench", "k", "text/plain", "");
  ASSERT_TRUE(id.has_value());
  // Exactly the least size, which is enough for a part that is not the last.
  const std::string big(Store::kMinPartSize, 'x');
  ASSERT_TRUE(store.PutPart(*id, "bench", "k", 1, BodyOf(big), "e1").has_value());
  ASSERT_TRUE(store.PutPart(*id, "bench", "k", 2, BodyOf("tail"), "e2").has_value());
  ASSERT_TRUE(store.PutPart(*id, "bench", "k", 3, BodyOf("small"), "e3").has_value());
  EXPECT_EQ(store.PutPart(*id, "bench", "other", 1, BodyOf(""), "e").error().code, "NoSuchUpload");
  EXPECT_EQ(store.PutPart(*id, "bench", "k", 0, BodyOf(""), "e").error().code, "InvalidArgument");
  struct Case {
    std::vector<CompletedPart> parts;
    std::string code;
  };
  // These calls must leave the upload intact, since the completion below uses it again. They cover
  // an empty list, a repeated number, a wrong ETag, a part not sent, and a 4-byte part that is not
  // the last.
  for (const Case& c : {Case{{}, "MalformedXML"}, Case{{{1, "e1"}, {1, "e1"}}, "InvalidPartOrder"},
                        Case{{{1, "\"e9\""}}, "InvalidPart"}, Case{{{4, "e4"}}, "InvalidPart"},
                        Case{{{2, "e2"}, {3, "e3"}}, "EntityTooSmall"}}) {
    EXPECT_EQ(store.CompleteUpload(*id, "bench", "k", c.parts).error().code, c.code) << c.code;
  }
  // The quoted capital "E1" has to match "e1", and part 3 is simply left out. The size is thus
  // part 1 plus the 4 bytes of "tail", and the ETag ends in the count of parts listed, 2.
  auto done = store.CompleteUpload(*id, "bench", "k", {{1, "\"E1\""}, {2, "e2"}});
  ASSERT_TRUE(done.has_value()) << done.error().message;
  EXPECT_EQ(done->size, big.size() + 4);
  EXPECT_TRUE(done->etag.ends_with("-2")) << done->etag;
  EXPECT_EQ(done->contentType, "text/plain");
  EXPECT_EQ(store.Get("bench", "k")->pieces.size(), 2u);
  // Completing removed the upload, so there is nothing left to abort.
  EXPECT_EQ(store.AbortUpload(*id, "bench", "k").error().code, "NoSuchUpload");
}

}  // namespace
}  // namespace orvex::s3floor
