#include "storagetool/command/recursive_command.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "common/test_support.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/task_result.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {
namespace {

RecursiveCommand Make() { return RecursiveCommand("rm", false); }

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
      EXPECT_EQ(cmd.filter.gt, c.gt) << c.range;
      EXPECT_EQ(cmd.filter.lt, c.lt) << c.range;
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

namespace orvex::storagetool::command {
namespace {

TEST(BatchDriverTest, TasksRunReportsAreWrittenAndFailuresCount) {
  testing_support::TempDir dir;
  Config().configMap = {{"recordBackups", "1024"}, {"defaultJobs", "4"}, {"showProgressBar", "false"}};
  progress::ResetContext();
  auto cmd = Make();
  cmd.failedCount = 5;
  cmd.outDir = dir.path();
  cmd.init();
  ASSERT_TRUE(cmd.ensureOutputDirectory());
  ASSERT_TRUE(cmd.startLogger(false));
  std::string listed;
  testing::internal::CaptureStdout();
  auto r = cmd.recursiveAction(
      [&](concurrent::Pool& pool, progress::SingleBarChan& bar) {
        RecursiveCommand::Submitted s;
        for (int i = 0; i < 20; ++i) {
          ++s.count;
          pool.ExecuteFunc([&cmd, &bar, i] {
            const bool ok = cmd.simpleAction(
                2, nullptr, [i]() -> common::Result<> {
                  if (i % 10 == 3) return common::Fail(common::CliErrorType{"boom"});
                  return {};
                },
                [&cmd, i](int64_t, const common::Result<>& res) {
                  (res ? cmd.succeedLogger : cmd.failedLogger)->doRecord(fmt::format("key{}", i));
                },
                nullptr);
            handleResult(ok, bar);
          });
        }
        s.listError = vltclient::Error::Client("page 3 failed");
        return s;
      },
      [&](const vltclient::Error& e) { listed = e.Message(); }, nullptr, true);
  cmd.endLogger();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "UncompeletedError");
  EXPECT_EQ(r.error().kind, common::ErrKind::Uncompleted);
  EXPECT_EQ(listed, "page 3 failed");
  EXPECT_EQ(progress::Counters().TotalCount, 20);
  EXPECT_EQ(progress::Counters().SucceedCount, 18);
  EXPECT_EQ(progress::Counters().FailedCount, 2);
  EXPECT_NE(out.find("Succeed count:      18        Failed count:       2"), std::string::npos) << out;
  EXPECT_NE(out.find("Metrics [max cost:"), std::string::npos) << out;
  const std::string failed = testing_support::ReadFile(cmd.failedReportFile);
  EXPECT_NE(failed.find("ZZ key3\n"), std::string::npos) << failed;
  EXPECT_NE(failed.find("ZZ Failed count: 2/20\n"), std::string::npos) << failed;
  Config().configMap.clear();
}

}  // namespace
}  // namespace orvex::storagetool::command
