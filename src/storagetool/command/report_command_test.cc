#include "storagetool/command/report_command.h"

#include <gtest/gtest.h>

#include "storagetool/command/config_file.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {
namespace {

TEST(ReportCommandTest, TheBudgetIsTheSettingReadAfterTheRunsReset) {
  Config().configMap = {{"recordBackups", "1024"}};
  ReportCommand cmd{"rm", false};
  // A command resets its run state before parse reads fastFailThreshold.
  cmd.failedCount = 0;
  cmd.resetReports();
  cmd.failedCount = 2;
  for (int i = 0; i < 2; ++i) cmd.checkAbort({401}, {401});
  EXPECT_FALSE(cmd.aborted());
  cmd.checkAbort({401}, {401});
  EXPECT_TRUE(cmd.aborted());
  Config().configMap.clear();
}

}  // namespace
}  // namespace orvex::storagetool::command
