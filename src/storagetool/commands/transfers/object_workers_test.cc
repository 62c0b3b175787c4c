#include "storagetool/commands/transfers/object_workers.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <set>
#include <string>

#include "common/test_support.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {
namespace {

// A job that throws, on a worker or run in place, fails its route as a
// failure met before a transfer does: counted and in the failed report.
TEST(WorkersTest, AJobThatThrowsIsCountedAndRecordedAsFailed) {
  testing_support::TempDir dir;
  framework::fakes::TestRun test;
  auto ctx = test.context();
  TransferArgs typed;
  typed.transfer.checkpointDir = dir.path() + "/cp";
  TransferRun run(ctx, "cp", typed);
  std::set<std::string> failed;
  run.reports.failedLogger = std::make_unique<framework::fakes::KeptRecords>(failed);
  const struct {
    std::string route;
    std::function<void()> job;
    std::string record;  // empty: none
  } cases[] = {
      {"/d/a --> vlt://b/a", [] { throw std::bad_alloc(); },
       std::string("n/a, /d/a --> vlt://b/a, n/a, status [0], error code [], error message [") +
           std::bad_alloc().what() + "], request id []"},
      {"vlt://b/c --> /d/c", [] { throw 7; },
       "n/a, vlt://b/c --> /d/c, n/a, status [0], error code [], error message [unknown failure], request id []"},
      {"/d/ok --> vlt://b/ok", [] {}, ""},
  };
  std::set<std::string> want;
  {
    Workers workers(run, 2);
    for (const auto& c : cases) {
      workers.run(c.route, c.job);
      if (!c.record.empty()) want.insert(c.record);
    }
    workers.wait();
    // Once shut down the pool refuses: the job runs here, and is guarded as well.
    workers.run("/d/late --> vlt://b/late", [] { throw std::bad_alloc(); });
  }
  EXPECT_EQ(run.ctx.counters.FailedCount, 3);
  want.insert(std::string("n/a, /d/late --> vlt://b/late, n/a, status [0], error code [], error message [") +
              std::bad_alloc().what() + "], request id []");
  EXPECT_EQ(failed, want);
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
