/*
 * Runs splitCloudUrl over a table of URLs, good and refused, then checks the exact text of its two
 * errors. The refused ones cover short names, capitals, badly placed dots and hyphens, and an
 * empty bucket.
 */
#include "storagetool/framework/url_args.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

TEST(CloudUrlTest, SplitCloudUrl) {
  struct {
    const char* url;
    const char* bucket;  // nullptr: refused
    const char* key;
  } cases[] = {
      {"vlt://bucket/dir/key.txt", "bucket", "dir/key.txt"},
      {"vlt://bucket/", "bucket", ""},
      {"vlt://bucket", "bucket", ""},
      {"vlt://my.bucket-1/k", "my.bucket-1", "k"},
      {"vlt://ab/k", nullptr, nullptr},
      {"vlt://Bucket/k", nullptr, nullptr},
      {"vlt://a..b/k", nullptr, nullptr},
      {"vlt://a-.b/k", nullptr, nullptr},
      {"vlt://-abc/k", nullptr, nullptr},
      {"vlt://abc-/k", nullptr, nullptr},
      {"vlt:///bucket/k", nullptr, nullptr},
      {"vlt:/", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto r = splitCloudUrl(c.url);
    // A refused result holds no value, so the loop must move on before the comparisons below.
    if (!c.bucket) {
      EXPECT_FALSE(r) << c.url;
      continue;
    }
    ASSERT_TRUE(r) << c.url;
    EXPECT_EQ(r->bucket, c.bucket) << c.url;
    EXPECT_EQ(r->key, c.key) << c.url;
  }
  // "ab" is one character short of the minimum of three, while "vlt:/" has five characters and
  // fails before any bucket is cut out.
  EXPECT_EQ(splitCloudUrl("vlt://ab/k").error().Error(), "bucket [ab] in cloud_url [vlt://ab/k] is not in well format");
  EXPECT_EQ(splitCloudUrl("vlt:/").error().Error(), "cloud_url [vlt:/] is not in well format");
}

}  // namespace
}  // namespace orvex::storagetool::framework
