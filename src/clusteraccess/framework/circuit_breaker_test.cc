#include "clusteraccess/framework/circuit_breaker.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "clusteraccess/framework/framework_state.h"

namespace orvex::clusteraccess::framework {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(TimeoutTest, UpperHalfOfTheCappedWait) {
  struct Case {
    int64_t attempts;
    milliseconds low, high;  // low inclusive, high exclusive
  } cases[] = {
      {0, milliseconds(2500), seconds(5)}, {-3, milliseconds(2500), seconds(5)}, {1, seconds(5), seconds(10)},
      {3, seconds(20), seconds(40)},       {4, seconds(30), seconds(60)},        {40, seconds(30), seconds(60)},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 200; ++i) {
      auto t = timeout(seconds(5), seconds(60), c.attempts);
      ASSERT_GE(t, c.low) << c.attempts;
      ASSERT_LT(t, c.high) << c.attempts;
    }
  }
}

TEST(PolicyTest, DefaultPolicies) {
  CircuitBreaker cb;
  cb.counts = {0, 4, 0};
  EXPECT_FALSE(DefaultContinuousFailedPolicy()(cb));
  cb.counts[1] = 5;
  EXPECT_TRUE(DefaultContinuousFailedPolicy()(cb));

  cb.stateChanged = std::chrono::system_clock::now();
  EXPECT_FALSE(DefaultEqualJitterPolicy()(cb));
  cb.stateChanged -= seconds(5);
  EXPECT_TRUE(DefaultEqualJitterPolicy()(cb)) << "attempt 0 waits less than 5 s";
  cb.attempt = 4;
  EXPECT_FALSE(DefaultEqualJitterPolicy()(cb)) << "attempt 4 waits at least 30 s";
}

TEST(LineLoggerTest, DateTimeAndMicroseconds) {
  std::ostringstream out;
  LineLogger(out).Println("hello");
  EXPECT_TRUE(std::regex_match(out.str(), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} hello\n)")))
      << out.str();
  FrameworkState s = Initialise();
  EXPECT_TRUE(s.cryptoRegistry.empty());
}

}  // namespace
}  // namespace orvex::clusteraccess::framework
