#include "util/truncated_remainder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace orvex::util {
namespace {

bool SameBits(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Bit for bit what the C library's fmod gives: the values at the edges
// against each other, then random bit patterns (every exponent gap).
TEST(TruncatedRemainderTest, AsTheLibraryFmod) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double edges[] = {0.0, -0.0, 1.0, -1.0, 3.0, 0.1, 7.5, -2.5, 1e308, -1e308, 1e-300,
                          5e-324, -5e-324, 2.2250738585072014e-308, inf, -inf,
                          std::numeric_limits<double>::quiet_NaN()};
  for (double x : edges) {
    for (double y : edges) EXPECT_TRUE(SameBits(TruncatedRemainder(x, y), std::fmod(x, y))) << x << " " << y;
  }
  std::mt19937_64 bits(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t u = bits(), v = bits();
    double x, y;
    std::memcpy(&x, &u, sizeof x);
    std::memcpy(&y, &v, sizeof y);
    ASSERT_TRUE(SameBits(TruncatedRemainder(x, y), std::fmod(x, y))) << std::hexfloat << x << " " << y;
  }
}

}  // namespace
}  // namespace orvex::util
