// A reader that pays the shared limiter for the bytes it hands on.
#pragma once

#include <algorithm>
#include <memory>

#include "storagetool/ratelimit/rate_limiter.h"
#include "vltclient/body_reader.h"

namespace orvex::storagetool::ratelimit {

// Reads once from `inner` into `buf` (at most `n` bytes and at most the
// limiter's capacity, so that the charge can always be met), then waits for
// the tokens of the bytes actually read. The readers below return less than
// asked (a buffered file reader gives its 8 KiB buffer to a 64 KiB read):
// charging what was asked would slow a transfer to a fraction of the rate.
inline vltclient::Result<size_t> ReadCharged(vltclient::BodyReader& inner, RateLimiter& limiter, char* buf,
                                             size_t n) {
  n = std::min(n, size_t(std::max<int64_t>(limiter.Capacity(), 1)));
  auto got = inner.Read(buf, n);
  if (got && *got > 0) limiter.Wait(int64_t(*got));
  return got;
}

class RateLimitReader : public vltclient::BodyReader {
 public:
  RateLimitReader(std::shared_ptr<vltclient::BodyReader> inner, std::shared_ptr<RateLimiter> limiter)
      : inner_(std::move(inner)), limiter_(std::move(limiter)) {}
  vltclient::Result<size_t> Read(char* buf, size_t n) override { return ReadCharged(*inner_, *limiter_, buf, n); }
  vltclient::Result<int64_t> Length() const override { return inner_->Length(); }
  bool Rewindable() const override { return inner_->Rewindable(); }
  // Error: "UnsupportResetError" when the inner reader cannot rewind.
  vltclient::Result<void> Rewind() override {
    if (!inner_->Rewindable()) return vltclient::Fail(vltclient::Error::Client("UnsupportResetError"));
    return inner_->Rewind();
  }

 private:
  std::shared_ptr<vltclient::BodyReader> inner_;
  std::shared_ptr<RateLimiter> limiter_;
};

}  // namespace orvex::storagetool::ratelimit
