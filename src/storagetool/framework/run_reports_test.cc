/*
 * Drives a run's reports through their life on real temporary folders and checks three results:
 * the report files, the console text and the error handed back. The usual order is
 * ensureOutputDirectory, startLogger, records and counters, then endLogger, and file contents are
 * mostly read after that last step because it closes the writers. Tests set the counters by hand
 * where no task runs, since the counters feed the summary and decide which report files stay. The
 * RunReportsTest cases build their own configuration, while the ReportsTest cases share the
 * process-wide one. The interrupt recorder and the write hook are process-wide as well, so the
 * tests that set them put them back.
 */
#include "storagetool/framework/run_reports.h"

#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/interrupt_closers.h"
#include "storagetool/framework/line_writer.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/progress/context.h"
#include "util/write_all.h"

namespace orvex::storagetool::framework {
namespace {

// The reports of a run read only what they are given: their own
// configuration and counters, not the process's.
TEST(RunReportsTest, ReadsTheRunsConfigurationCountersAndBudget) {
  testing_support::TempDir dir;
  // A value above zero keeps reports on. With "0", ensureOutputDirectory would still succeed but
  // create no files, and the name check below would have nothing to look at.
  const ConfigMap config = {{"recordBackups", "1024"}};
  progress::Context counters;
  fakes::FakeClock clock;
  clock.wall = std::chrono::system_clock::from_time_t(1700000000);
  // ReportEnv is filled by position, so the console has to be spelled out to reach the clock. It
  // holds references and pointers to config, counters and clock, which is why they are declared
  // before the reports and outlive them.
  RunReports reports(ReportEnv{"restore", config, counters, 1, &ProcessConsole(), &clock},
                     ReportArgs{.outDir = dir.path()});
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
  // Clears the old answer first, so a callback that isn't run reads as "" and not as the id found
  // by the previous call.
  auto ask = [&] {
    seen.clear();
    WithInterruptRecorder([&](const TaskRecorder& r) { seen = r.getTaskId(); });
  };
  // The recorder is process-wide. Dropping one left by an earlier test makes the first answer
  // depend on this test's reports alone.
  SetInterruptRecorder(nullptr);
  // Copied out of the block because the reports are destroyed at its end, and the id is compared
  // after that.
  std::string taskId;
  {
    RunReports reports(ReportEnv{"rm", config, counters}, ReportArgs{.outDir = dir.path()});
    ask();
    EXPECT_EQ(seen, "") << "no task id before the reports exist";
    ASSERT_TRUE(reports.ensureOutputDirectory());
    taskId = reports.taskId;
  }
  // The RunReports object is gone by now, so the id has to come from something that outlives it.
  ask();
  EXPECT_EQ(seen, taskId) << "an interrupt after the run names it";
  SetInterruptRecorder(nullptr);  // what the next command's start does
  ask();
  EXPECT_EQ(seen, "");
}


// Gives each test a new folder, new counters and one set of reports. Its name differs from
// RunReportsTest because googletest does not allow TEST and TEST_F to share a suite name.
class ReportsTest : public ::testing::Test {
 protected:
  // cmd_ is a member, so it is already constructed when this runs. Its initializer passes no
  // ReportArgs, hence the folder is set by hand here.
  void SetUp() override {
    // Assigns into the same map object that cmd_ refers to, so the reference in its ReportEnv
    // stays valid and sees the new entries.
    Config().configMap = {{"recordBackups", "1024"}, {"recordMaxLogSize", "30MB"}};
    cmd_.outDir = dir_.path();
    cmd_.resetReports();
  }
  // Keeps one test's settings, such as recordBackups "0" or humanReadableFormat, from reaching the
  // next test in the process.
  void TearDown() override { Config().configMap.clear(); }

  // Adds 1 for each path ending in ".txt", in this folder only. The plain "file" that some tests
  // write there is not counted.
  int ReportFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) n += e.path().string().ends_with(".txt");
    return n;
  }

  testing_support::TempDir dir_;
  // Must stay above cmd_, which keeps a reference to it: members are constructed in this order and
  // destroyed in reverse.
  progress::Context counters_;
  // The reports of a run over the process's configuration and its counters,
  // five failures before the abort rule applies.
  RunReports cmd_{ReportEnv{"rm", Config().configMap, counters_, 5}};
};

TEST_F(ReportsTest, ReportsOfARunAndTheirCleanUp) {
  ASSERT_TRUE(cmd_.ensureOutputDirectory());
  EXPECT_EQ(cmd_.taskId.size(), 36u);
  EXPECT_EQ(ReportFiles(), 3);
  const std::string name = std::filesystem::path(cmd_.failedReportFile).filename().string();
  EXPECT_TRUE(name.starts_with("rm_failed_report_")) << name;
  EXPECT_TRUE(name.ends_with("_" + cmd_.taskId + ".txt")) << name;
  ASSERT_TRUE(cmd_.startLogger(false));
  const auto start = cmd_.recordStart();
  cmd_.succeedLogger->doRecord("vlt://b/k1");
  // This count keeps the succeed report: with 1 succeeded, 0 failed and 0 warnings, endLogger
  // leaves one of the three files.
  counters_.SucceedCount = 1;
  testing::internal::CaptureStdout();
  cmd_.recordEndAndCnt(start);
  cmd_.endLogger();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Succeed count:      1         Failed count:       0"), std::string::npos) << out;
  EXPECT_NE(out.find("\nTask id: " + cmd_.taskId), std::string::npos) << out;
  // The failed and warning reports got no task and are gone.
  EXPECT_EQ(ReportFiles(), 1);
  const std::string text = testing_support::ReadFile(cmd_.succeedReportFile);
  EXPECT_NE(text.find("ZZ Start at "), std::string::npos);
  // The start record leaves an empty line after itself, a real one.
  const size_t startEnd = text.find('\n', text.find("ZZ Start at "));
  ASSERT_NE(startEnd, std::string::npos);
  // The two characters are the newline that ends the start line and the one right after it, which
  // together make the empty line.
  EXPECT_EQ(text.substr(startEnd, 2), "\n\n") << text;
  EXPECT_EQ(text.find("\\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ZZ OK count: 1/1"), std::string::npos);
  EXPECT_NE(text.find("ZZ End at "), std::string::npos);
}

TEST_F(ReportsTest, AnInterruptPutsTheRecordsOnDisk) {
  ASSERT_TRUE(cmd_.ensureOutputDirectory());
  ASSERT_TRUE(cmd_.startLogger(false));
  for (int i = 0; i < 3; ++i) cmd_.failedLogger->doRecord("vlt://b/k" + std::to_string(i) + ", error");
  RunInterruptClosers();  // what the interrupt watcher does before the process ends
  // Read before endLogger is called, so whatever is on disk was put there by the closers. The loop
  // ran 0 to 2, which makes k2 the last record.
  const std::string text = testing_support::ReadFile(cmd_.failedReportFile);
  EXPECT_NE(text.find("ZZ vlt://b/k2, error\n"), std::string::npos) << text;
  cmd_.failedLogger->doRecord("after the interrupt");
  cmd_.endLogger();
  EXPECT_EQ(testing_support::ReadFile(cmd_.failedReportFile).find("after"), std::string::npos);
}

TEST_F(ReportsTest, ReportsOffAndBadFolders) {
  // The configuration is read when the run's reports are made.
  Config().configMap["recordBackups"] = "0";
  // A second object is needed because cmd_ was made before the setting changed.
  RunReports off{ReportEnv{"rm", Config().configMap, counters_}, ReportArgs{.outDir = dir_.path()}};
  ASSERT_TRUE(off.ensureOutputDirectory());
  EXPECT_TRUE(off.taskId.empty());
  EXPECT_EQ(ReportFiles(), 0);
  testing_support::WriteFile(dir_ / "file", "x");
  EXPECT_EQ(cmd_.readyOutputDirectory(dir_ / "file").error().Error(), "output directory [" + (dir_ / "file") + "] is a file");
  // As the command's failure: its kind, and one "Error: " in front.
  cmd_.outDir = dir_ / "file";
  // Two kinds over the same bad folder show that the kind comes from the caller and the text from
  // the cause.
  for (common::ErrKind kind : {common::ErrKind::InvalidArgs, common::ErrKind::Initializing}) {
    const auto opened = cmd_.openReports(kind, true);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().Error(), "Error: output directory [" + (dir_ / "file") + "] is a file");
    EXPECT_EQ(opened.error().kind, kind);
  }
}

// A report that lost records makes the run a failure: its line comes
// before the task id, and the run's own failure, when it has one, stays.
TEST(RunReportsTest, ALostRecordIsPrintedBeforeTheTaskIdAndFailsTheRun) {
  // Stands in for a writer whose disk filled up: it writes nothing and only answers endLogger's
  // question about lost records.
  struct Lost : NilRecorder {
    std::optional<common::CliErrorType> writeFailure() override { return common::CliErrorType{"disk full"}; }
  };
  const ConfigMap config;
  for (const bool runFailed : {false, true}) {
    progress::Context counters;
    counters.FailedCount = 1;
    fakes::FakeConsole console;
    RunReports reports(ReportEnv{"rm", config, counters, -1, &console});
    // Set by hand since ensureOutputDirectory, which would create an id, is not called here.
    reports.taskId = "T";
    reports.failedLogger = std::make_unique<Lost>();
    const auto r = reports.endLogger(runFailed ? assist::FailWith(common::ErrKind::Executed, "Error: it failed")
                                               : common::Result<>{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, runFailed ? common::ErrKind::Executed : common::ErrKind::Uncompleted);
    // Printed already: nothing is left for the run loop to print.
    EXPECT_FALSE(assist::CarriesText(r.error()));
    // When the run failed, the order is its own line, the lost record's line, an empty line, then
    // the id. When it succeeded, only the first of these is absent.
    EXPECT_EQ(console.out, std::string(runFailed ? "Error: it failed\n" : "") + "Error: disk full\n\nTask id: T\n");
  }
}

TEST_F(ReportsTest, NoTaskAndSkippedTasksSummaries) {
  testing::internal::CaptureStdout();
  // With every counter at zero, a warning takes the place of the count table. No writer was
  // opened, so the loggers are still NilRecorders and only the console shows anything.
  cmd_.recordCnt();
  counters_.SkipCount = 2;
  cmd_.recordCnt();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Warn: No task to run\n"), std::string::npos);
  // Skipped tasks count as OK: 0 succeeded plus 2 skipped gives 2.
  EXPECT_NE(out.find("OK count:           2         Failed count:       0"), std::string::npos) << out;
  EXPECT_NE(out.find("Succeed count:      0         Skip count:         2"), std::string::npos) << out;
}

TEST_F(ReportsTest, AReportThatLostRecordsFailsTheRun) {
  ASSERT_TRUE(cmd_.ensureOutputDirectory());
  ASSERT_TRUE(cmd_.startLogger(false));
  // Installed after startLogger, so opening the reports is unaffected and only later writes fail.
  // The errno set here becomes the "No space left on device" text expected below.
  util::SetWriteSyscallForTest([](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  // The call gives no sign of the failed write. It surfaces only when endLogger asks the recorder.
  cmd_.failedLogger->doRecord("n/a, vlt://b/k --> /tmp/k, n/a");
  counters_.FailedCount = 1;
  struct Case {
    common::Result<> result;
    common::ErrKind expected;  // the run's exit code follows it
  } cases[] = {{{}, common::ErrKind::Uncompleted},
               {assist::FailNamed(common::ErrKind::Executed), common::ErrKind::Executed}};
  // Both cases end the same reports, so the write failure must still be known at the second
  // endLogger. A success turns into Uncompleted, while Executed stays as it is.
  for (Case& c : cases) {
    testing::internal::CaptureStdout();
    const common::Result<> ended = cmd_.endLogger(std::move(c.result));
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error(), assist::NamedError(c.expected));
    EXPECT_NE(out.find("Error: write " + cmd_.failedReportFile + ": No space left on device\n"), std::string::npos)
        << out;
  }
  util::SetWriteSyscallForTest(nullptr);
  EXPECT_EQ(testing_support::ReadFile(cmd_.failedReportFile), "");
}

TEST_F(ReportsTest, AbortAfterTheFastFailBudget) {
  const std::vector<int> fatal = {400, 401, 405};
  // The threshold of cmd_ is 5, so these use up the budget although 401 is in the list. Failures
  // six and seven (500 and 403) are past it but not listed, and the eighth, a 401, meets both
  // conditions.
  for (int i = 0; i < 5; ++i) cmd_.checkAbort({401}, fatal);
  EXPECT_FALSE(cmd_.aborted()) << "the first five failures never abort";
  cmd_.checkAbort({500}, fatal);
  cmd_.checkAbort({403}, fatal);
  EXPECT_FALSE(cmd_.aborted());
  cmd_.checkAbort({401}, fatal);
  EXPECT_TRUE(cmd_.aborted());
  // Aborted: a batch task is recorded as aborted and never runs.
  bool ran = false, recorded = false;
  // The null report callbacks must not be reached on this path, as calling an empty std::function
  // throws.
  EXPECT_FALSE(cmd_.simpleAction(2, [&] { recorded = true; }, [&]() -> common::Result<> { ran = true; return {}; },
                                 nullptr, nullptr));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(recorded);
}

TEST_F(ReportsTest, CostsAndMetrics) {
  for (int i = 0; i < 3; ++i) {
    // Mode 2 has to accept null callbacks for a task that does run, too. The return value is the
    // task's success, so the failing task below gives false.
    EXPECT_TRUE(cmd_.simpleAction(2, nullptr, [] { return common::Result<>(); }, nullptr, nullptr));
  }
  EXPECT_FALSE(cmd_.simpleAction(2, nullptr, [] { return common::Result<>(common::Fail(common::CliErrorType{"x"})); },
                                 nullptr, nullptr));
  // maxCost starts at -1 and minCost at 9999999, so these two checks hold only once a task's cost
  // has been counted. A cost of 0 ms is valid.
  EXPECT_GE(cmd_.maxCost.load(), 0);
  EXPECT_LE(cmd_.minCost.load(), cmd_.maxCost.load());
  // Costs belong to each RunReports, not to the shared counters. This one ran no task, so its
  // starting values print as n/a, and the average is 0 over 2 tasks, 0.00.
  RunReports idle(ReportEnv{"rm", Config().configMap, counters_});
  testing::internal::CaptureStdout();
  idle.recordEndWithMetrics(std::chrono::system_clock::now(), 2);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Metrics [max cost:n/a, min cost:n/a, average cost:0.00 ms, average tps:"), std::string::npos)
      << out;
}

TEST_F(ReportsTest, FirstWarningOfARunFromAnyThread) {
  std::vector<std::thread> workers;
  // All threads record the same text because which one comes first is not fixed. The join puts
  // "later" after all of them, so it must lose.
  for (int i = 0; i < 8; ++i) workers.emplace_back([this] { cmd_.recordWarning("skipped"); });
  for (auto& w : workers) w.join();
  cmd_.recordWarning("later");
  EXPECT_EQ(cmd_.firstWarning(), "skipped");
  cmd_.resetReports();
  EXPECT_EQ(cmd_.firstWarning(), "") << "a new run starts without the last one's warning";
}

TEST_F(ReportsTest, TransferSummary) {
  ASSERT_TRUE(cmd_.ensureOutputDirectory());
  ASSERT_TRUE(cmd_.startLogger(true));
  auto& c = counters_;
  c.SucceedCount = 2;
  c.WarningCount = 1;
  c.DeleteSucceedCount = 3;
  c.Transaction = 2;
  // The sizes are shown as the run's settings say, read when its reports are made.
  Config().configMap["humanReadableFormat"] = "true";
  fakes::FakeConsole console;
  // Shares folder and counters with cmd_, whose reports are open as well. The task id in the file
  // names keeps the two sets apart.
  RunReports run{ReportEnv{"rm", Config().configMap, counters_, 5, &console}, ReportArgs{.outDir = dir_.path()}};
  ASSERT_TRUE(run.ensureOutputDirectory());
  // Asks for the warning writer too, since the warning count is read back from that file below.
  ASSERT_TRUE(run.startLogger(true));
  // The sizes are divided by 1024: 2048 succeeded bytes show as 2.00KB and the total of 4096 as
  // 4.00KB.
  run.recordEndWithMetricsV2(std::chrono::system_clock::now(), 2, 2048, 4096);
  run.endLogger();
  const std::string& out = console.out;
  EXPECT_NE(out.find("Warning count:      1         \n"), std::string::npos) << out;
  EXPECT_NE(out.find("Delete succeed:     3         Delete failed:      0"), std::string::npos) << out;
  EXPECT_NE(out.find("Succeed bytes:      2.00KB"), std::string::npos) << out;
  EXPECT_NE(out.find(", transferred size:2.00KB]"), std::string::npos) << out;
  EXPECT_NE(testing_support::ReadFile(run.warningReportFile).find("ZZ Warning count: 1"), std::string::npos);
  EXPECT_NE(testing_support::ReadFile(run.succeedReportFile).find("ZZ Succeed bytes: 2.00KB/4.00KB"), std::string::npos);
}

// A failure that carries its lines: endLogger prints them before the task id
// and hands the kind back bare, so the run loop prints nothing more.
TEST_F(ReportsTest, TheRunsFailureComesBeforeTheTaskId) {
  fakes::FakeConsole console;
  RunReports run{ReportEnv{"rm", Config().configMap, counters_, 5, &console}, ReportArgs{.outDir = dir_.path()}};
  ASSERT_TRUE(run.ensureOutputDirectory());
  ASSERT_TRUE(run.startLogger(false));
  counters_.FailedCount = 1;
  const auto ended = run.endLogger(assist::FailWith(common::ErrKind::Executed, "Error: the task failed"));
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error(), assist::NamedError(common::ErrKind::Executed));
  // Compares the whole output, so a line printed twice or after the id would fail here.
  EXPECT_EQ(console.out, "Error: the task failed\n\nTask id: " + run.taskId + "\n");
}

// Reports that cannot be made: an InitializingError carrying the reason,
// nothing printed and the action never run.
TEST_F(ReportsTest, ReportsThatCannotBeMadeStopTheRun) {
  testing_support::WriteFile(dir_ / "file", "x");
  fakes::FakeConsole console;
  RunReports run{ReportEnv{"rm", Config().configMap, counters_, 5, &console}, ReportArgs{.outDir = dir_ / "file"}};
  bool ran = false;
  const auto r = run.ensureOutputAndStartLogger([&] { ran = true; return common::Result<>(); }, false);
  ASSERT_FALSE(r);
  EXPECT_FALSE(ran);
  EXPECT_EQ(r.error().kind, common::ErrKind::Initializing);
  EXPECT_EQ(r.error().Error(), "Error: output directory [" + (dir_ / "file") + "] is a file");
  // Unlike endLogger, this path leaves the text on the error for the caller to print. Printing it
  // here as well would show it twice.
  EXPECT_EQ(console.out, "");
}

}  // namespace
}  // namespace orvex::storagetool::framework
