// The circuit-breaker routines the cluster modules' framework brings with
// it: the breaker's read-outs, the equal-jitter wait and the two default
// policies.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

namespace orvex::clusteraccess::framework {

struct CircuitBreaker {
  std::chrono::system_clock::time_point stateChanged;
  std::array<uint64_t, 3> counts{};
  int64_t attempt = 0;

  std::chrono::system_clock::time_point StateChangedTime() const { return stateChanged; }
  std::array<uint64_t, 3> Count() const { return counts; }
  int64_t Attempt() const { return attempt; }
};

using Policy = std::function<bool(const CircuitBreaker&)>;

// min(base * 2^attempts, cap) = w, then w/2 plus a random part below w/2.
std::chrono::nanoseconds timeout(std::chrono::nanoseconds base, std::chrono::nanoseconds cap, int64_t attempts);

// True once the time since the last state change reaches timeout(base, cap, Attempt()).
Policy NewEqualJitterPolicy(std::chrono::nanoseconds base, std::chrono::nanoseconds cap);
// True when the second counter reaches the threshold.
Policy NewContinuousFailedPolicy(uint64_t threshold);

// The two default policies (5 s to 60 s equal jitter; 5 failures in a row).
const Policy& DefaultEqualJitterPolicy();
const Policy& DefaultContinuousFailedPolicy();

}  // namespace orvex::clusteraccess::framework
