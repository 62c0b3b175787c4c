#include "storagetool/transfer/engine.h"

#include <gtest/gtest.h>

#include <limits>

#include "storagetool/command/config_file.h"
#include "storagetool/ratelimit/rate_limiter.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(CreateRateLimiterTest, HoldsTenSecondsOfTheThreshold) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max() / 4;
  const struct {
    const char* threshold;
    bool limited;
    int64_t capacity, rate;
  } cases[] = {
      {"0", false, 0, 0},
      {"10239", false, 0, 0},
      {"not a size", false, 0, 0},
      {"10240", true, 102400, 10240},
      {"1MB", true, 10485760, 1048576},
      {"9223372036854775807", true, kMost, kMost},
  };
  for (const auto& c : cases) {
    command::Config().configMap["rateLimitThreshold"] = c.threshold;
    auto limiter = createRateLimiter();
    ASSERT_EQ(limiter != nullptr, c.limited) << c.threshold;
    if (!limiter) continue;
    EXPECT_EQ(limiter->Capacity(), c.capacity) << c.threshold;
    EXPECT_EQ(limiter->Rate(), c.rate) << c.threshold;
  }
  command::Config().configMap.erase("rateLimitThreshold");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
