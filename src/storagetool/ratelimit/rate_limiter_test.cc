#include "storagetool/ratelimit/rate_limiter.h"

#include <gtest/gtest.h>

#include <string>

#include "storagetool/ratelimit/rate_limit_reader.h"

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

// A capacity below the reader's buffer must not stall the transfer: tokens
// for the whole buffer could never be granted.
TEST(RateLimitReaderTest, ABufferBeyondTheCapacityIsReadInPart) {
  int64_t clock = 0;
  auto limiter = std::make_shared<RateLimiter>(100, 100);
  limiter->SetClockForTest([&] { return clock++; });
  RateLimitReader reader(std::make_shared<vltclient::StringReader>(std::string(250, 'x')), limiter);
  std::string buf(1000, '\0');
  size_t total = 0;
  for (size_t got; (got = reader.Read(buf.data(), buf.size()).value()) > 0;) {
    EXPECT_LE(got, 100u);
    total += got;
  }
  EXPECT_EQ(total, 250u);
  limiter->Wait(5000);  // charged the capacity: returns
}

}  // namespace
}  // namespace orvex::storagetool::ratelimit
