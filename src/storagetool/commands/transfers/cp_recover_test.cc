#include "storagetool/commands/transfers/cp_recover.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::transfers {

namespace {

TEST(IsSafeRecoveredTargetTest, PathsAndKeys) {
  EXPECT_TRUE(isSafeRecoveredTarget("/tmp/never-there/x.txt", "p/x.txt"));
  EXPECT_FALSE(isSafeRecoveredTarget("relative.txt", "x.txt"));
  EXPECT_FALSE(isSafeRecoveredTarget("/tmp/a/../b", "b"));
  EXPECT_FALSE(isSafeRecoveredTarget("/tmp/never-there/k", "a/../k"));
  EXPECT_FALSE(isSafeRecoveredTarget("/tmp", "k"));  // a folder for an object key
  EXPECT_TRUE(isSafeRecoveredTarget("/tmp", "k/"));
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
