#include "storagetool/commands/transfers/transfer_run.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {
namespace {

// The run reads its URLs and options as parsed, and keeps what the command
// fixes (sync's -r, -f, -flat, -u) over what was typed.
TEST(TransferRunTest, TheParsedArgumentsHoldWithWhatTheCommandFixes) {
  testing_support::TempDir dir;
  framework::fakes::TestRun test;
  auto ctx = test.context();
  TransferArgs typed;
  typed.urls.typed = {dir.path() + "/f", "vlt://b/k"};
  typed.transfer.checkpointDir = dir.path() + "/cp";
  typed.batch.jobs = 7;
  typed.batch.recursive = false;
  typed.reports = {.forceRecord = true, .outDir = dir.path() + "/out"};
  TransferRun run(ctx, "sync", typed);
  run.fix([](TransferArgs& a) { a.batch.recursive = a.flat = a.transfer.update = true; });
  auto urls = run.prepareUrls();
  ASSERT_TRUE(urls) << urls.error().Error();
  EXPECT_EQ(urls->mode, TransferMode::Upload);
  EXPECT_EQ(run.plan.jobs, 7);
  EXPECT_TRUE(run.args.batch.recursive);
  EXPECT_TRUE(run.args.flat);
  EXPECT_TRUE(run.plan.update);
  EXPECT_TRUE(run.reports.forceRecord);
  EXPECT_EQ(run.reports.outDir, dir.path() + "/out");
  // The parts and the threshold come from the (empty) configuration.
  EXPECT_EQ(run.plan.engine.bigfileThreshold, 52428800);
  EXPECT_EQ(run.plan.engine.checkpointDir, dir.path() + "/cp");
}

// A refusal of the options typed after the URLs, found while parsing, is
// reported when the run checks its URLs: the help page, then the error.
TEST(TransferRunTest, ARefusedRestIsReportedWithTheUrls) {
  testing_support::TempDir dir;
  framework::fakes::TestRun test;
  auto ctx = test.context();
  int helpPages = 0;
  ctx.showHelp = [&helpPages] { ++helpPages; };
  TransferArgs typed;
  typed.urls.typed = {dir.path() + "/f", "vlt://b/k", "x"};
  typed.urls.rest = framework::LineFault{common::CliErrorType{"Invalid args \"[x]\", please refer to help doc"}, true};
  TransferRun run(ctx, "cp", typed);
  testing::internal::CaptureStdout();
  auto urls = run.prepareUrls();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(urls);
  EXPECT_EQ(helpPages, 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(urls.error().Error(), "Error: Invalid args \"[x]\", please refer to help doc");
  EXPECT_EQ(urls.error().kind, common::ErrKind::InvalidArgs);
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
