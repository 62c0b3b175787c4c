#include "storagetool/ratelimit/rate_limiter.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::ratelimit {
namespace {

TEST(RateLimiterTest, TokensComeInWholeSeconds) {
  int64_t clock = 1000;
  RateLimiter limiter(102400, 10240);
  limiter.SetClockForTest([&] { return clock; });
  EXPECT_EQ(limiter.Acquire(8192), 10) << "nothing refilled within the first second";
  ++clock;
  EXPECT_EQ(limiter.Acquire(8192), 0);
  EXPECT_EQ(limiter.Acquire(2048), 0) << "2048 tokens were left";
  EXPECT_EQ(limiter.Acquire(1), 10) << "a deficit below one second's rate waits 10 ms";
  EXPECT_EQ(limiter.Acquire(30000), 2001) << "two whole seconds missing";
}

TEST(RateLimiterTest, AnIdleSpellFillsUpToTheCapacity) {
  int64_t clock = 0;
  RateLimiter limiter(20000, 10000);
  limiter.SetClockForTest([&] { return clock; });
  clock = 100;
  EXPECT_EQ(limiter.Acquire(20000), 0);
  EXPECT_GT(limiter.Acquire(1), 0);
}

}  // namespace
}  // namespace orvex::storagetool::ratelimit
