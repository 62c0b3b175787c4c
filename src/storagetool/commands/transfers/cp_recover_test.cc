#include "storagetool/commands/transfers/cp_recover.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_support.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

TEST(IsSafeRecoveredTargetTest, PathsAndKeys) {
  const framework::FileSystem& disk = framework::DiskFiles();
  EXPECT_TRUE(isSafeRecoveredTarget(disk, "/tmp/never-there/x.txt", "p/x.txt"));
  EXPECT_FALSE(isSafeRecoveredTarget(disk, "relative.txt", "x.txt"));
  EXPECT_FALSE(isSafeRecoveredTarget(disk, "/tmp/a/../b", "b"));
  EXPECT_FALSE(isSafeRecoveredTarget(disk, "/tmp/never-there/k", "a/../k"));
  EXPECT_FALSE(isSafeRecoveredTarget(disk, "/tmp", "k"));  // a folder for an object key
  EXPECT_TRUE(isSafeRecoveredTarget(disk, "/tmp", "k/"));
}

// A recovery refused before it starts returns its one line, with one
// "Error: " in front, and prints nothing itself.
TEST(DoRecoverTest, RefusalsAreReturnedWithTheirText) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() + "/file") << "x";
  const struct {
    const char* name;
    std::string outDir, meta;
    common::ErrKind kind;
    std::string text;
  } cases[] = {
      {"bad -meta", dir.path() + "/out", "a:b:c", common::ErrKind::InvalidArgs, "Error: Invalid metadata [a:b:c]"},
      {"output folder is a file", dir.path() + "/file", "", common::ErrKind::Failed,
       "Error: output directory [" + dir.path() + "/file] is a file"},
      {"no failed-record file", dir.path() + "/out", "", common::ErrKind::TaskNotFound,
       "Error: Cannot find any failed-record file for task id [t1]!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    framework::fakes::FakeConsole console;
    framework::fakes::TestRun test;
    test.console = &console;
    auto ctx = test.context();
    TransferArgs typed;
    typed.transfer.checkpointDir = dir.path() + "/cp";
    typed.reports.outDir = c.outDir;
    typed.meta = c.meta;
    TransferRun run(ctx, "cp", typed);
    auto r = doRecover(run, "t1", false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_EQ(r.error().Error(), c.text);
    EXPECT_EQ(console.out, "");
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
