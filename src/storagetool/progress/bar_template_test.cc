/*
 * Checks rendered elements, durations and counters against exact strings. State builds a bar at a
 * chosen drawing id and elapsed time, so no test waits on a real clock. The cspeed, tps and crtime
 * rates need an earlier drawing to measure from, which is why the tests render id 1 at time zero
 * before they expect a rate at id 2.
 */
#include "storagetool/progress/bar_template.h"

#include <gtest/gtest.h>

#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

using std::chrono::milliseconds;

BarState State(uint64_t id, int64_t current, int64_t total, milliseconds elapsed, bool finished = false) {
  BarState s;
  s.id = id;
  s.start = BarClock::time_point(std::chrono::hours(1));
  s.time = s.start + elapsed;
  s.current = current;
  s.total = total;
  s.finished = finished;
  return s;
}

TEST(BarTemplateTest, Elements) {
  InitCustomizeElements(false);
  Context counters;
  counters.Transaction = 4;
  counters.FinishedCount = 4;
  counters.TotalCount = 10;
  // The first drawing has no time span behind it, so tps is 0.00 although four transactions are
  // counted.
  EXPECT_EQ(RenderTemplate("{{percent . }} {{tps .}} {{counter . }}", State(1, 4, 10, milliseconds(0)), counters),
            "40.00% tps:0.00 4/10");
  const BarState s = State(2, 4, 10, milliseconds(2000));
  // 4 transactions over 2 s. The next check renders the same id again and relies on the rate
  // staying at 2.
  EXPECT_EQ(RenderTemplate("{{tps .}}", s, counters), "tps:2.00");
  EXPECT_EQ(RenderTemplate("{{crtime . count}}", s, counters), "3s\r") << "6 left at 2 per second";
  // State leaves the width at its default, so only the start of the bar is compared.
  EXPECT_EQ(RenderTemplate("{{bar . | tpsBarColor}}", s, counters).substr(0, 5), "\033[37m");
  EXPECT_EQ(RenderTemplate("{{bar . | nosuch}}", s, counters).substr(0, 1), "[") << "no colour for an unknown function";
  // Finished, so the elapsed 90 s is shown and no rate plays a part.
  EXPECT_EQ(RenderTemplate("{{crtime . }}", State(9, 10, 10, milliseconds(90000), true), counters), "1m30s\r");
  counters.TotalCount = -1;
  EXPECT_EQ(RenderTemplate("{{counter . }}", s, counters), "4/?");
  EXPECT_EQ(RenderTemplate("x{{nosuch . }}y", s, counters), "xy");
}

TEST(BarTemplateTest, RemainingTimeByItsRate) {
  InitCustomizeElements(false);
  Context counters;
  // A bar of 1000 bytes: 100 bytes and 1 transaction per second.
  EXPECT_EQ(RenderTemplate("{{cspeed . }} {{crtime . stream}} {{crtime . }} {{crtime . files}}",
                           State(1, 0, 1000, milliseconds(0)), counters),
            "?/s ?\r ?\r ?\r")
      << "no rate on the first drawing";
  counters.EffectiveStream = 100;
  counters.Transaction = 1;
  counters.TotalCount = 91;
  counters.FinishedCount = 1;
  const BarState s = State(2, 100, 1000, milliseconds(1000));
  // 100 bytes in 1 s, and (1000 - 100) / 100 gives 9 s.
  EXPECT_EQ(RenderTemplate("{{cspeed . }} {{crtime . stream}}", s, counters), "100B/s 9s\r");
  EXPECT_EQ(RenderTemplate("{{crtime . }}", s, counters), "9s\r") << "over the bar's own value";
  EXPECT_EQ(RenderTemplate("{{crtime . files}}", s, counters), "1m30s\r") << "90 objects left at 1 per second";
  // At its total but not marked finished, the bar still asks for remaining time, not elapsed time.
  EXPECT_EQ(RenderTemplate("{{crtime . stream}}", State(3, 1000, 1000, milliseconds(1500)), counters), "?\r")
      << "nothing left";
  EXPECT_EQ(RenderTemplate("{{crtime . stream}}", State(4, 1000, 1000, milliseconds(2500), true), counters), "2.5s\r");
}

TEST(BarTemplateTest, DurationsAndCounters) {
  EXPECT_EQ(DurationText(milliseconds(0)), "0s");
  EXPECT_EQ(DurationText(milliseconds(850)), "850ms");
  EXPECT_EQ(DurationText(milliseconds(3605000)), "1h0m5s");
  EXPECT_EQ(DurationText(milliseconds(123500)), "2m3.5s");
  EXPECT_EQ(DurationText(milliseconds(45000)), "45s");
  Context counters;
  // Counts scale by 1000, and TotalCount starts at -1, hence the "?".
  counters.FinishedCount = 1500;
  EXPECT_EQ(CounterText(counters, false), "1.50K/?");
  counters.TotalCount = 2000;
  EXPECT_EQ(CounterText(counters, false), "1.50K/2.00K");
  // Byte sizes scale by 1024, so 2048 is 2.00KB.
  counters.FinishedStream = 2048;
  EXPECT_EQ(CounterText(counters, true), "2.00KB/?");
}

}  // namespace
}  // namespace orvex::storagetool::progress
