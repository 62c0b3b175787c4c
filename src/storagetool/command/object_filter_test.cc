#include "storagetool/command/object_filter.h"

#include <limits>

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
namespace {

TEST(ObjectFilterTest, TimeRange) {
  struct {
    const char* range;
    bool ok;
    int64_t gt, lt;
  } cases[] = {
      {"20230101-*", true, 1672531200, std::numeric_limits<int64_t>::max()},
      {"*-*", true, 0, std::numeric_limits<int64_t>::max()},
      {"20230101-20230101", true, 1672531200, 1672531200},
      {"2023-2024-2025", false, 0, 0},
      {"20230102-20230101", false, 0, 0},
      {"2023x-*", false, 0, 0},
  };
  for (const auto& c : cases) {
    ObjectFilter filter;
    testing::internal::CaptureStdout();
    EXPECT_EQ(filter.checkTimeRange(c.range), c.ok) << c.range;
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.ok) {
      EXPECT_EQ(filter.gt, c.gt) << c.range;
      EXPECT_EQ(filter.lt, c.lt) << c.range;
    } else {
      EXPECT_TRUE(out.starts_with("Error: The timeRange pattern [" + std::string(c.range) + "] is not well-formed, "))
          << out;
    }
  }
}

TEST(ObjectFilterTest, NameAndTimeFilters) {
  auto made = ObjectFilter::Of({.includes = {"*.txt", "keep/*"}, .excludes = {"*secret*"}, .timeRange = "20230101-*"});
  ASSERT_TRUE(made);
  const ObjectFilter& filter = *made;
  const int64_t newer = 1700000000, older = 1600000000;
  EXPECT_FALSE(filter.ifNotMatchDownload("a/b.txt", newer));
  EXPECT_FALSE(filter.ifNotMatchDownload("keep/x.bin", newer));
  EXPECT_TRUE(filter.ifNotMatchDownload("a/b.bin", newer));
  EXPECT_TRUE(filter.ifNotMatchDownload("a/secret.txt", newer));
  EXPECT_TRUE(filter.ifNotMatchDownload("a/b.txt", older));
  const ObjectFilter open;
  EXPECT_TRUE(open.matchInclude("anything"));
  EXPECT_FALSE(open.matchExclude("anything"));
  EXPECT_TRUE(open.matchLastModifiedTime(0));
}

}  // namespace
}  // namespace orvex::storagetool::command
