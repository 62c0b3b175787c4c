#include "model/body_check.h"

#include <string_view>

namespace orvex::model {

void ArrivingBodyCheck::Start(const char* base) {
  Abandon();
  base_ = base;
  arrived_ = 0;
  stop_ = Stop::None;
  checker_.Reset();
  worker_ = std::thread([this] { Run(); });
}

void ArrivingBodyCheck::Arrived(std::size_t size) {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mu_);
    arrived_ = size;
  }
  cv_.notify_one();
}

void ArrivingBodyCheck::Abandon() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mu_);
    stop_ = Stop::Abandon;
  }
  cv_.notify_one();
  worker_.join();
}

bool ArrivingBodyCheck::Finish() {
  if (!worker_.joinable()) return false;
  {
    std::lock_guard lock(mu_);
    stop_ = Stop::Finish;
  }
  cv_.notify_one();
  worker_.join();
  return checker_.Valid();
}

void ArrivingBodyCheck::Run() {
  std::size_t done = 0;
  std::unique_lock lock(mu_);
  for (;;) {
    cv_.wait(lock, [&] { return arrived_ > done || stop_ != Stop::None; });
    if (stop_ == Stop::Abandon) return;
    const std::size_t upto = arrived_;
    if (upto == done) return;  // finished: every byte read
    // The arrived bytes are read without the lock: only later ones are written.
    lock.unlock();
    checker_.Feed(std::string_view(base_ + done, upto - done));
    done = upto;
    lock.lock();
  }
}

}  // namespace orvex::model
