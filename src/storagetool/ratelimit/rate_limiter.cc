/*
 * Grants tokens from a bucket refilled by elapsed time, using atomics instead of a lock. Acquire
 * first claims the time since the last checkpoint, then settles the token count; Wait repeats it,
 * pausing as long as it says, until it returns 0.
 */
#include "storagetool/ratelimit/rate_limiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace orvex::storagetool::ratelimit {

RateLimiter::RateLimiter(int64_t capacity, int64_t rate, Timing timing)
    : capacity_(capacity), rate_(rate), now_(std::move(timing.nowSeconds)), sleep_(std::move(timing.sleepMs)) {
  // Set in the body because now_ is declared after lastCheckpoint_ and would not yet be
  // constructed in the initializer list.
  lastCheckpoint_ = Now();
}

void RateLimiter::SetCapacityAndRate(int64_t capacity, int64_t rate) {
  capacity_ = capacity;
  rate_ = rate;
}

int64_t RateLimiter::Now() const {
  if (now_) return now_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t RateLimiter::Acquire(int64_t n) {
  const int64_t capacity = capacity_, rate = rate_;
  int64_t refill = 0;
  for (;;) {
    const int64_t now = Now();
    int64_t last = lastCheckpoint_;
    // Never more than the bucket holds, so that a long idle spell at a high
    // rate cannot overflow.
    const int64_t elapsed = std::max<int64_t>(0, now - last);
    // Dividing avoids the product: with capacity 20000, rate 10000 and 100 s idle, 10000 > 200, so
    // the refill is 20000.
    refill = elapsed > 0 && rate > capacity / elapsed ? capacity : rate * elapsed;
    // Only one thread can move the checkpoint past a given span, so no second is credited twice; a
    // loser computes again.
    if (lastCheckpoint_.compare_exchange_strong(last, now)) break;
  }
  for (;;) {
    int64_t t = tokens_;
    const int64_t available = std::min(refill + t, capacity);
    if (available >= n) {
      if (tokens_.compare_exchange_strong(t, available - n)) return 0;
      continue;
    }
    // Keep the refill for the next request, up to the capacity.
    tokens_ += std::max<int64_t>(0, std::min(refill, capacity - t));
    // Whole seconds only: 30000 missing at a rate of 10240 gives 2 * 1000 + 1 = 2001, and less
    // than one second's worth gives 1, raised to 10 below.
    const int64_t wait = (n - available) / rate * 1000 + 1;
    return std::max<int64_t>(wait, 10);
  }
}

void RateLimiter::Wait(int64_t n) {
  n = std::min(n, int64_t(capacity_));
  while (int64_t ms = Acquire(n)) {
    if (sleep_) {
      sleep_(ms);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }
}

}  // namespace orvex::storagetool::ratelimit
