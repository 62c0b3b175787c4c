// The page task of rm -r on an ordinary bucket: a page whose delete is
// refused or throws fails each of its entries once.
#include <new>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "storagetool/commands/batch/rm.h"
#include "storagetool/commands/transfers/scripted_client_test_support.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::commands::batch {

using namespace framework;
namespace {

// Runs deleteMultiObjects down both failure paths, an error reply handled inside sendPage and an
// exception caught around it, and expects the same counts from both.
TEST(RmPages, APageRefusedOrThrownFailsEachEntryOnce) {
  // The text of bad_alloc differs between standard libraries, so it is read at run time.
  const std::string oom = std::bad_alloc().what();
  const struct {
    const char* name;
    bool throws;
    std::string outcome;  // the records' tail
  } cases[] = {
      {"refused", false, "n/a, status [500], error code [InternalError], error message [boom], request id []"},
      {"thrown", true, "n/a, status [0], error code [], error message [" + oom + "], request id []"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = transfers::ScriptedClient(std::make_shared<transfers::AnsweringSender>(
        [&c](const vltclient::HttpRequest&) -> vltclient::Result<vltclient::HttpReply> {
          if (c.throws) throw std::bad_alloc();
          // A 500 is not one of the statuses sendPage passes to the abort check.
          return transfers::ReplyOf(500, "<Error><Code>InternalError</Code><Message>boom</Message></Error>");
        }));
    ASSERT_TRUE(client);
    fakes::TestRun test;
    test.client = std::move(client);
    RunContext ctx = test.context();
    RunReports reports(ctx, "rm");
    // A set keeps a repeated record once, so a page failed twice would show in the counters below,
    // as 4 instead of 2.
    std::set<std::string> failed;
    reports.failedLogger = std::make_unique<fakes::KeptRecords>(failed);
    const BatchArgs args{.force = true};
    RmRun run{ObjectBatch{ctx, reports, args}};
    progress::NilSingleBarChan bar;
    // One entry without a version id and one with: the first prints n/a in its record, the second
    // its id. The n/a that follows is the cost, passed as -1.
    run.deleteMultiObjects("b", {{"k1", ""}, {"k2", "v2"}}, bar);
    EXPECT_EQ(ctx.counters.FinishedCount, 2);
    EXPECT_EQ(ctx.counters.FailedCount, 2);
    EXPECT_EQ(ctx.counters.SucceedCount, 0);
    EXPECT_EQ(failed, (std::set<std::string>{"Bucket [b], key [k1], n/a, " + c.outcome,
                                             "Bucket [b], key [k2], version id [v2], " + c.outcome}));
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
