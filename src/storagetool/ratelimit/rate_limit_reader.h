// A reader that waits for the shared limiter's tokens before each read.
#pragma once

#include <algorithm>
#include <memory>

#include "storagetool/ratelimit/rate_limiter.h"
#include "vltclient/body_reader.h"

namespace orvex::storagetool::ratelimit {

class RateLimitReader : public vltclient::BodyReader {
 public:
  RateLimitReader(std::shared_ptr<vltclient::BodyReader> inner, std::shared_ptr<RateLimiter> limiter)
      : inner_(std::move(inner)), limiter_(std::move(limiter)) {}
  // Charges the buffer's whole length, then reads once. A buffer larger than
  // the limiter's capacity is read in part, so that its charge can be met.
  vltclient::Result<size_t> Read(char* buf, size_t n) override {
    n = std::min(n, size_t(std::max<int64_t>(limiter_->Capacity(), 1)));
    limiter_->Wait(int64_t(n));
    return inner_->Read(buf, n);
  }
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
