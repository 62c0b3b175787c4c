#include "storagetool/progress/bar.h"

#include <gtest/gtest.h>

#include "storagetool/progress/bar_template.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

TEST(BarTest, DefaultTemplate) {
  BarState half;
  half.start = BarClock::now();
  half.time = half.start + std::chrono::milliseconds(2000);
  half.current = 5;
  half.total = 10;
  EXPECT_EQ(RenderTemplate("{{bar . }} {{percent . }} {{speed .}} {{rtime . }}", half),
            "[====================>                   ] 50.00% 3B/s 2s\r");
}

TEST(BarTest, NothingIsDrawnWhenOutputIsNotATerminal) {
  testing::internal::CaptureStdout();
  {
    DefaultSingleBarChan bar;
    bar.SetTotalCount(3);
    bar.Start();
    bar.Send64(3);
    bar.WaitToFinished();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BarTest, DurationsAndCounters) {
  using std::chrono::milliseconds;
  EXPECT_EQ(DurationText(milliseconds(0)), "0s");
  EXPECT_EQ(DurationText(milliseconds(850)), "850ms");
  EXPECT_EQ(DurationText(milliseconds(3605000)), "1h0m5s");
  EXPECT_EQ(DurationText(milliseconds(123500)), "2m3.5s");
  EXPECT_EQ(DurationText(milliseconds(45000)), "45s");
  ResetContext();
  Counters().FinishedCount = 1500;
  EXPECT_EQ(CounterText(false), "1.50K/?");
  Counters().TotalCount = 2000;
  EXPECT_EQ(CounterText(false), "1.50K/2.00K");
  Counters().FinishedStream = 2048;
  EXPECT_EQ(CounterText(true), "2.00KB/?");
}

TEST(ContextTest, ResetGivesUnknownTotals) {
  Counters().TotalCount = 9;
  Counters().SucceedCount = 4;
  ResetContext();
  EXPECT_EQ(Counters().TotalCount, -1);
  EXPECT_EQ(Counters().TotalStream, -1);
  EXPECT_EQ(Counters().SucceedCount, 0);
}

}  // namespace
}  // namespace orvex::storagetool::progress
