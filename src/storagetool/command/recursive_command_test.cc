#include "storagetool/command/recursive_command.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
namespace {

RecursiveCommand Make() { return RecursiveCommand("rm", {"cloud_url"}, "delete", false); }

TEST(RecursiveCommandTest, TimeRange) {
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
    auto cmd = Make();
    cmd.timeRange = c.range;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cmd.checkTimeRange(), c.ok) << c.range;
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.ok) {
      EXPECT_EQ(cmd.gt, c.gt) << c.range;
      EXPECT_EQ(cmd.lt, c.lt) << c.range;
    } else {
      EXPECT_TRUE(out.starts_with("Error: The timeRange pattern [" + std::string(c.range) + "] is not well-formed, "))
          << out;
    }
  }
}

TEST(RecursiveCommandTest, NameAndTimeFilters) {
  auto cmd = Make();
  cmd.includes = {"*.txt", "keep/*"};
  cmd.excludes = {"*secret*"};
  cmd.timeRange = "20230101-*";
  ASSERT_TRUE(cmd.checkInclude() && cmd.checkExclude() && cmd.checkTimeRange());
  const int64_t newer = 1700000000, older = 1600000000;
  EXPECT_FALSE(cmd.ifNotMatchDownload("a/b.txt", newer));
  EXPECT_FALSE(cmd.ifNotMatchDownload("keep/x.bin", newer));
  EXPECT_TRUE(cmd.ifNotMatchDownload("a/b.bin", newer));
  EXPECT_TRUE(cmd.ifNotMatchDownload("a/secret.txt", newer));
  EXPECT_TRUE(cmd.ifNotMatchDownload("a/b.txt", older));
  auto open = Make();
  EXPECT_TRUE(open.matchInclude("anything"));
  EXPECT_FALSE(open.matchExclude("anything"));
  EXPECT_TRUE(open.matchLastModifiedTime(0));
}

}  // namespace
}  // namespace orvex::storagetool::command
