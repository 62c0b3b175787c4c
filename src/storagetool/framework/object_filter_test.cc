#include "storagetool/framework/object_filter.h"

#include <limits>

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

TEST(ObjectFilterTest, TimeRange) {
  const int64_t kOpen = std::numeric_limits<int64_t>::max();
  struct {
    const char* range;
    int64_t gt, lt;
    const char* error;  // the failure's whole text; nullptr: accepted
  } cases[] = {
      {"20230101-*", 1672531200, kOpen, nullptr},
      {"*-*", 0, kOpen, nullptr},
      {"20230101-20230101", 1672531200, 1672531200, nullptr},
      {"2023-2024-2025", 0, 0, "Error: The timeRange pattern [2023-2024-2025] is not well-formed, must be time1-time2"},
      {"20230102-20230101", 0, 0,
       "Error: The timeRange pattern [20230102-20230101] is not well-formed, start time greater than end time."},
      {"2023x-*", 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    ObjectFilter filter;
    auto r = filter.timeRange(c.range);
    if (std::string(c.range) == "2023x-*") {
      // A time the parser refuses: its reason follows the common words.
      ASSERT_FALSE(r);
      EXPECT_TRUE(r.error().Error().starts_with("Error: The timeRange pattern [2023x-*] is not well-formed, "))
          << r.error().Error();
      EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
      continue;
    }
    if (!c.error) {
      ASSERT_TRUE(r) << c.range;
      EXPECT_EQ(filter.gt, c.gt) << c.range;
      EXPECT_EQ(filter.lt, c.lt) << c.range;
    } else {
      ASSERT_FALSE(r) << c.range;
      EXPECT_EQ(r.error().Error(), c.error);
      EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
    }
  }
}

// The first bad option ends the checks (a pattern that is not UTF-8 here), its
// text carried, nothing printed.
TEST(ObjectFilterTest, ABadPatternIsCarriedWithItsText) {
  testing::internal::CaptureStdout();
  auto made = ObjectFilter::From({.includes = {"ok*"}, .excludes = {"bad\xff"}, .timeRange = "bad"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().Error().starts_with("Error: The exclude pattern [bad\xff] is not well-formed, "))
      << made.error().Error();
}

TEST(ObjectFilterTest, NameAndTimeFilters) {
  auto made = ObjectFilter::From({.includes = {"*.txt", "keep/*"}, .excludes = {"*secret*"}, .timeRange = "20230101-*"});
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
}  // namespace orvex::storagetool::framework
