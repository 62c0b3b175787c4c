#include "clusteraccess/framework/circuit_breaker.h"

#include <mutex>
#include <random>

namespace orvex::clusteraccess::framework {
namespace {

// A random duration in [0, bound); 0 for an empty range.
std::chrono::nanoseconds RandomBelow(std::chrono::nanoseconds bound) {
  if (bound.count() <= 0) return std::chrono::nanoseconds(0);
  static std::mutex lock;
  static std::mt19937_64 rng{std::random_device{}()};
  std::lock_guard guard(lock);
  return std::chrono::nanoseconds(std::uniform_int_distribution<int64_t>(0, bound.count() - 1)(rng));
}

}  // namespace

std::chrono::nanoseconds timeout(std::chrono::nanoseconds base, std::chrono::nanoseconds cap, int64_t attempts) {
  std::chrono::nanoseconds t = base, wait{};
  bool capped = false;
  while (attempts > 0) {
    if (2 * t < cap) {
      t *= 2;
      --attempts;
    } else {
      wait = cap;
      capped = true;
      break;
    }
  }
  if (!capped) wait = std::min(t, cap);
  const std::chrono::nanoseconds half = wait / 2;
  return half + RandomBelow(half);
}

Policy NewEqualJitterPolicy(std::chrono::nanoseconds base, std::chrono::nanoseconds cap) {
  return [base, cap](const CircuitBreaker& cb) {
    return std::chrono::system_clock::now() - cb.StateChangedTime() >= timeout(base, cap, cb.Attempt());
  };
}

Policy NewContinuousFailedPolicy(uint64_t threshold) {
  return [threshold](const CircuitBreaker& cb) { return cb.Count()[1] >= threshold; };
}

const Policy& DefaultEqualJitterPolicy() {
  static const Policy p = NewEqualJitterPolicy(std::chrono::seconds(5), std::chrono::seconds(60));
  return p;
}

const Policy& DefaultContinuousFailedPolicy() {
  static const Policy p = NewContinuousFailedPolicy(5);
  return p;
}

}  // namespace orvex::clusteraccess::framework
