// A token bucket (one token per byte) shared by every transfer of a run, so
// that together they stay under the configured bandwidth. Lock-free.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace orvex::storagetool::ratelimit {

class RateLimiter {
 public:
  // The clock in whole seconds since 1970 and the pause of Wait in
  // milliseconds; the system's for one not given.
  struct Timing {
    std::function<int64_t()> nowSeconds;
    std::function<void(int64_t)> sleepMs;
  };

  // REQUIRES: rate > 0. Starts empty, refilled from now on.
  RateLimiter(int64_t capacity, int64_t rate, Timing timing = {});

  void SetCapacityAndRate(int64_t capacity, int64_t rate);
  void SetCapacity(int64_t capacity) { capacity_ = capacity; }
  void SetRate(int64_t rate) { rate_ = rate; }

  // Takes `n` tokens and returns 0, or returns the milliseconds to wait
  // before asking again (at least 10). Refills count whole seconds.
  int64_t Acquire(int64_t n);

  // Waits until `n` tokens were taken; a request beyond the capacity, which
  // could never be granted, is charged the capacity.
  void Wait(int64_t n);

  int64_t Capacity() const { return capacity_; }
  int64_t Rate() const { return rate_; }

 private:
  int64_t Now() const;

  std::atomic<int64_t> capacity_, rate_, tokens_{0}, lastCheckpoint_;
  std::function<int64_t()> now_;
  std::function<void(int64_t)> sleep_;
};

}  // namespace orvex::storagetool::ratelimit
