#include "storagetool/transfer/engine.h"

#include <gtest/gtest.h>

#include <limits>

#include "storagetool/ratelimit/rate_limiter.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(CreateRateLimiterTest, HoldsTenSecondsOfTheThreshold) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max() / 4;
  const struct {
    int64_t threshold;
    bool limited;
    int64_t capacity, rate;
  } cases[] = {
      {0, false, 0, 0},
      {10239, false, 0, 0},
      {10240, true, 102400, 10240},
      {1048576, true, 10485760, 1048576},
      {std::numeric_limits<int64_t>::max(), true, kMost, kMost},
  };
  for (const auto& c : cases) {
    TransferSettings settings;
    settings.rateLimitThreshold = c.threshold;
    auto limiter = createRateLimiter(settings);
    ASSERT_EQ(limiter != nullptr, c.limited) << c.threshold;
    if (!limiter) continue;
    EXPECT_EQ(limiter->Capacity(), c.capacity) << c.threshold;
    EXPECT_EQ(limiter->Rate(), c.rate) << c.threshold;
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
