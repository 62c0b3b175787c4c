#include "storagetool/command/run_reports.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/command/interrupt_closers.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {
namespace {

// The reports of a run read only what they are given: their own
// configuration and counters, not the process's.
TEST(RunReportsTest, ReadsTheRunsConfigurationCountersAndBudget) {
  testing_support::TempDir dir;
  const ConfigMap config = {{"recordBackups", "1024"}};
  progress::Context counters;
  const auto at = std::chrono::system_clock::from_time_t(1700000000);
  RunReports reports(ReportEnv{"restore", config, counters, 1, [at] { return at; }}, ReportArgs{.outDir = dir.path()});
  ASSERT_TRUE(reports.ensureOutputDirectory());
  const std::string name = std::filesystem::path(reports.failedReportFile).filename().string();
  EXPECT_TRUE(name.starts_with("restore_failed_report_")) << name;
  ASSERT_TRUE(reports.startLogger(false));
  counters.SucceedCount = 1;
  testing::internal::CaptureStdout();
  reports.recordCnt();
  reports.endLogger();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Succeed count:      1         Failed count:       0"), std::string::npos) << out;
  EXPECT_NE(out.find("\nTask id: " + reports.taskId), std::string::npos) << out;
  // The budget of one failure: the second aborts.
  reports.checkAbort({401}, {401});
  EXPECT_FALSE(reports.aborted());
  reports.checkAbort({401}, {401});
  EXPECT_TRUE(reports.aborted());
}

// A command that is no recorder itself is still asked for its task id on an
// interrupt, through the reports it made, until the next command starts.
TEST(RunReportsTest, TheInterruptWatcherKeepsTheLastTaskId) {
  testing_support::TempDir dir;
  const ConfigMap config = {{"recordBackups", "1024"}};
  progress::Context counters;
  std::string seen;
  auto ask = [&] {
    seen.clear();
    WithInterruptRecorder([&](const TaskRecorder& r) { seen = r.getTaskId(); });
  };
  SetInterruptRecorder(nullptr);
  std::string taskId;
  {
    RunReports reports(ReportEnv{"rm", config, counters}, ReportArgs{.outDir = dir.path()});
    ask();
    EXPECT_EQ(seen, "") << "no task id before the reports exist";
    ASSERT_TRUE(reports.ensureOutputDirectory());
    taskId = reports.taskId;
  }
  ask();
  EXPECT_EQ(seen, taskId) << "an interrupt after the run names it";
  SetInterruptRecorder(nullptr);  // what the next command's start does
  ask();
  EXPECT_EQ(seen, "");
}

}  // namespace
}  // namespace orvex::storagetool::command
