/*
 * Checks that replay gives back the same text wherever it was held. One sequence of additions is
 * run under several memory limits, so each run splits it differently between buffer and file.
 */
#include "storagetool/commands/listing/line_spool.h"

#include <gtest/gtest.h>

#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::listing {
namespace {

std::string Replayed(LineSpool& spool) {
  framework::fakes::FakeConsole out;
  EXPECT_TRUE(spool.replay(out));
  return out.out;
}

TEST(LineSpool, ReplaysInOrderWhetherInMemoryOrSpilled) {
  struct Case {
    size_t memoryLimit;
    const char* name;
  } cases[] = {{1 << 20, "in memory"}, {4, "spilled at once"}, {12, "spilled part way"}};
  // Under limit 12 the first 16 bytes go to the file and the last 6 stay in memory, so replay has
  // to join both.
  for (const auto& c : cases) {
    LineSpool spool(c.memoryLimit);
    spool.add("first");
    spool.addRaw("two\nlines\n");
    spool.add("");
    spool.add("last");
    EXPECT_TRUE(spool.failure()) << c.name;
    EXPECT_EQ(Replayed(spool), "first\ntwo\nlines\n\nlast\n") << c.name;
  }
}

TEST(LineSpool, EmptySpoolReplaysNothing) {
  LineSpool spool(0);
  EXPECT_EQ(Replayed(spool), "");
}

}  // namespace
}  // namespace orvex::storagetool::commands::listing
