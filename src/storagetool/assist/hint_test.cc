/*
 * Checks the exact bytes a hint writes to a temporary file, and the pause lengths for fixed draws
 * instead of random ones.
 */
#include "storagetool/assist/hint.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

TEST(HintTest, RedrawsInPlaceAndEndsOnce) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    HintV2 hint;
    hint.Message = "0123456789";
    hint.Interval = std::chrono::hours(1);  // the thread draws nothing: Start draws the first
    hint.Start({out});
    hint.doPrint();
    hint.End();
    hint.End();
  }
  std::rewind(out);
  char buf[256] = {};
  const size_t n = std::fread(buf, 1, sizeof buf, out);
  std::fclose(out);
  // The first text is 11 bytes, ten digits and a dot, so 11 blanks precede the second; the second
  // End adds nothing.
  EXPECT_EQ(std::string(buf, n), "\r0123456789.\r" + std::string(11, ' ') + "\r0123456789..\n\n");
}

TEST(HintTest, RetryPausesStayUnderTenSeconds) {
  // 22 x 0.99 is 21.78 seconds, cut to 10.
  EXPECT_EQ(SleepDuration(20, 0.99).count(), 10000);
  EXPECT_EQ(SleepDuration(0, 0.5).count(), 1000);
  EXPECT_EQ(SleepDuration(3, 0.0).count(), 0);
}

}  // namespace
}  // namespace orvex::storagetool::assist
