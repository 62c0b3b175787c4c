/*
 * Checks a growing body on a worker thread while the caller goes on receiving it. Arrived raises
 * the byte count, Run feeds the new bytes to the checker, and Finish or Abandon sets stop_ and
 * joins the worker. The mutex guards the counters and flags; the checker itself is read only after
 * the join.
 */
#include "model/body_check.h"

#include <string_view>

namespace orvex::model {

void ArrivingBodyCheck::Start(const char* base) {
  // Joins an earlier worker, so the fields below can be reset without the lock.
  Abandon();
  base_ = base;
  arrived_ = 0;
  checked_ = 0;
  sleeping_ = false;
  stop_ = Stop::None;
  checker_.Reset();
  worker_ = std::thread([this] { Run(); });
}

void ArrivingBodyCheck::Arrived(std::size_t size) {
  if (!worker_.joinable()) return;
  bool wake = false;
  {
    std::lock_guard lock(mu_);
    arrived_ = size;
    // checked_ is current only while the worker sleeps. With pieces of 16 KiB, the sixteenth since
    // then wakes it.
    wake = sleeping_ && arrived_ - checked_ >= kWakeCheckBytes;
  }
  if (wake) cv_.notify_one();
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

// The join ends the run, so a second call gives false.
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

std::vector<util::JsonCut> ArrivingBodyCheck::Cuts() { return checker_.Cuts(); }

void ArrivingBodyCheck::Run() {
  std::size_t done = 0;
  std::unique_lock lock(mu_);
  for (;;) {
    // Once stop_ is set there is no more waiting, so Finish also gets a last part below 256 KiB
    // checked.
    if (arrived_ - done < kWakeCheckBytes && stop_ == Stop::None) {
      checked_ = done;
      sleeping_ = true;
      cv_.wait(lock, [&] { return arrived_ - done >= kWakeCheckBytes || stop_ != Stop::None; });
      sleeping_ = false;
    }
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
