#include "storagetool/command/cloud_url_command.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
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
    if (!c.bucket) {
      EXPECT_FALSE(r) << c.url;
      continue;
    }
    ASSERT_TRUE(r) << c.url;
    EXPECT_EQ(r->bucket, c.bucket) << c.url;
    EXPECT_EQ(r->key, c.key) << c.url;
  }
  EXPECT_EQ(splitCloudUrl("vlt://ab/k").error().Error(), "bucket [ab] in cloud_url [vlt://ab/k] is not in well format");
  EXPECT_EQ(splitCloudUrl("vlt:/").error().Error(), "cloud_url [vlt:/] is not in well format");
}

// The run's payer is the command line's: one typed after the URL is read
// when the words after it are parsed, after the context was made.
TEST(CloudUrlTest, ContextPayerFollowsTheWordsParsedAfterTheUrl) {
  CloudUrlCommand cmd("cat", false);
  cmd.flagSet.String(&cmd.payer, "payer", "", "");
  ASSERT_TRUE(cmd.flagSet.Parse({"vlt://bucket/k", "-payer=requester"}));
  RunContext ctx = cmd.context();
  EXPECT_EQ(ctx.payer, "");
  auto url = ctx.line.prepareCloudUrl();
  ASSERT_TRUE(url);
  EXPECT_EQ(*url, "vlt://bucket/k");
  EXPECT_EQ(ctx.payer, "requester");
}

}  // namespace
}  // namespace orvex::storagetool::command
