#include "storagetool/commands/transfers/transfer_run.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/command/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {
namespace {

// The options typed after the URLs are parsed once the run has started:
// the run takes them again when it prepares the URLs, keeps what the
// command fixes (sync's -r, -f, -flat, -u), and its reports follow -fr and
// -o.
TEST(TransferRunTest, TheArgumentsAreTakenAgainWithWhatTheCommandFixes) {
  testing_support::TempDir dir;
  command::fakes::TestRun test;
  test.line = command::fakes::FixedLine({dir.path() + "/f", "vlt://b/k"});
  auto ctx = test.context();
  TransferArgs typed;
  typed.transfer.checkpointDir = dir.path() + "/cp";
  TransferRun run(ctx, "sync", typed);
  run.forced = [](TransferArgs& a) { a.batch.recursive = a.flat = a.transfer.update = true; };
  // Parsed after the URLs.
  typed.batch.jobs = 7;
  typed.batch.recursive = false;
  typed.reports = {.forceRecord = true, .outDir = dir.path() + "/out"};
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

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
