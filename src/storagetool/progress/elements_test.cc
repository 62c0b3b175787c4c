/*
 * Checks the average, the speeds, the transaction rate and the colours with made-up drawing times,
 * so no test waits for a real clock. At builds a drawing at a chosen offset from kStart, and the
 * tests feed such drawings in sequence. The element states outlive a test, which is why every test
 * of the elements begins with InitCustomizeElements. Within a test the order of the calls matters,
 * as each drawing is measured against the ones before it.
 */
#include "storagetool/progress/elements.h"

#include <gtest/gtest.h>

#include "storagetool/progress/context.h"
#include "storagetool/progress/moving_average.h"

namespace orvex::storagetool::progress {
namespace {

using std::chrono::milliseconds;

const BarClock::time_point kStart = BarClock::time_point(std::chrono::hours(1));

BarState At(uint64_t id, milliseconds after, bool finished = false) {
  BarState s;
  s.id = id;
  s.start = kStart;
  s.time = kStart + after;
  s.finished = finished;
  return s;
}

TEST(SimpleEWMATest, FirstSampleIsTakenAsItIs) {
  SimpleEWMA a;
  a.Add(310);
  EXPECT_DOUBLE_EQ(a.Value(), 310);
  a.Add(0);
  EXPECT_DOUBLE_EQ(a.Value(), 290) << "29/31 of the old value";
  a.Add(620);
  EXPECT_DOUBLE_EQ(a.Value(), 620.0 * 2 / 31 + 290.0 * 29 / 31);
  a.Set(0);
  a.Add(7);
  EXPECT_DOUBLE_EQ(a.Value(), 7) << "a value of exactly 0 takes the next sample";
}

TEST(CustomSpeedTest, SamplesEveryHalfSecondAndAveragesTheWholeRunAtTheEnd) {
  InitCustomizeElements(false);
  Context c;
  const struct {
    uint64_t id;
    int ms;
    int64_t effective;
    bool finished;
    double speed;
    const char* why;
  } steps[] = {
      {1, 0, 0, false, 0, "a new bar starts at 0"},
      {2, 200, 300, false, 0, "under 500 ms: no sample yet"},
      {3, 600, 600, false, 1000, "the first sample, 600 B in 0.6 s"},
      {3, 600, 5000, false, 1000, "the same drawing asks again: no new sample"},
      {4, 1100, 1600, false, 2000.0 * 2 / 31 + 1000.0 * 29 / 31, "1000 B in 0.5 s"},
      {5, 2000, 4000, true, 2000, "finished: 4000 B over the whole 2 s"},
      {1, 0, 4000, false, 0, "drawing number 1 again: a new bar"},
      {2, 500, 4250, false, 500, "its first sample"},
  };
  // The rows share one state and must run in this order. Row 5 measures 1600 - 600 = 1000 B from
  // the sample at 600 ms: the 5000 of the repeated drawing was never stored as a previous value.
  for (const auto& step : steps) {
    c.EffectiveStream = step.effective;
    EXPECT_DOUBLE_EQ(CustomSpeed(At(step.id, milliseconds(step.ms), step.finished), c), step.speed) << step.why;
  }
}

TEST(CustomSpeedTest, TpsSpeedFollowsTheBarAndASmallerDrawingNumberIsANewBar) {
  InitCustomizeElements(false);
  // Drawing 7 is no new bar to a fresh state, whose previous time is the clock's epoch. It yields
  // a sample of 0 over one hour, and an average of 0 lets the next sample, 50 in 1 s, replace it.
  BarState s = At(7, milliseconds(0));
  EXPECT_EQ(TpsSpeed(s), 0);
  s = At(8, milliseconds(1000));
  s.current = 50;
  EXPECT_DOUBLE_EQ(TpsSpeed(s), 50);
  s = At(3, milliseconds(2000));
  EXPECT_EQ(TpsSpeed(s), 0) << "drawing 3 after 8 starts over";
  // Drawing 3 moved the start time to 2000 ms, so 90 is divided by 4 s - 2 s.
  s = At(4, milliseconds(4000), true);
  s.current = 90;
  EXPECT_DOUBLE_EQ(TpsSpeed(s), 45) << "the finished bar divides its current value by 2 s";
}

TEST(TpsTest, TransactionsPerSecondSinceTheFirstDrawing) {
  InitCustomizeElements(false);
  Context counters;
  counters.Transaction = 4;
  EXPECT_EQ(Tps(At(1, milliseconds(1000)), counters), 0) << "no time since the first drawing";
  // 4 transactions over 3 s - 1 s.
  EXPECT_DOUBLE_EQ(Tps(At(2, milliseconds(3000)), counters), 2);
}

// Gives the cspeed average the value `v` through one sample of 1 s.
void SetAverage(double v) {
  Context counters;
  // Drawing 1 resets the average to 0, so the single sample that follows is taken whole and
  // earlier calls leave no trace.
  CustomSpeed(At(1, milliseconds(0)), counters);
  counters.EffectiveStream = int64_t(v);
  CustomSpeed(At(2, milliseconds(1000)), counters);
}

TEST(ColourTest, ColourFunctions) {
  InitCustomizeElements(true);
  Context c;
  // Must come before the first SetAverage: a fresh state has no average at all, which is a
  // different case from an average of 0.
  EXPECT_EQ(ColourCode("speedColor", c), 37) << "no average yet";
  EXPECT_EQ(ColourCode("nosuch", c), std::nullopt);
  const struct {
    const char* function;
    int64_t done, total;
    int code;
  } ratios[] = {
      {"tpsBarColor", 3, 10, 31},   {"tpsBarColor", 6, 10, 33},  {"tpsBarColor", 7, 10, 32},
      {"tpsBarColor", 0, 0, 32},    {"tpsBarColor", 5, 0, 32},   {"tpsBarColor", 5, -1, 31},
      {"speedBarColor", 1, 2, 33},  {"speedBarColor", 9, 10, 32}, {"speedBarColor", 0, -1, 31},
  };
  for (const auto& r : ratios) {
    (std::string_view(r.function) == "tpsBarColor" ? c.FinishedCount : c.FinishedStream) = r.done;
    (std::string_view(r.function) == "tpsBarColor" ? c.TotalCount : c.TotalStream) = r.total;
    EXPECT_EQ(ColourCode(r.function, c), r.code) << r.function << " " << r.done << "/" << r.total;
  }
  // Each limit is tried at its own value and one above it, since the limits are inclusive.
  const struct {
    double average;
    int code;
  } speeds[] = {{1024, 31}, {1025, 33}, {1048576, 33}, {1048577, 36}, {1073741824, 36}, {1073741825, 32}};
  for (const auto& s : speeds) {
    SetAverage(s.average);
    EXPECT_EQ(ColourCode("speedColor", c), s.code) << s.average;
  }
}

TEST(ColourTest, WhiteWithTheFlagOff) {
  InitCustomizeElements(false);
  // With colour on, an average of 5 and a ratio of 1/10 would both give 31, so white here comes
  // from the flag and not from a missing average.
  SetAverage(5);
  Context c;
  c.FinishedCount = 1;
  c.TotalCount = 10;
  for (const char* function : {"tpsBarColor", "speedBarColor", "speedColor"}) {
    EXPECT_EQ(ColourCode(function, c), 37) << function;
  }
}

}  // namespace
}  // namespace orvex::storagetool::progress
