// A small closable queue between two threads: one side sends values (or
// closes), the other takes them, optionally with a time limit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace orvex::common {

template <class T>
class Channel {
 public:
  // Queues a value; a value sent after Close is dropped.
  void Send(T value) {
    {
      std::lock_guard lock(mu_);
      if (closed_) return;
      items_.push_back(std::move(value));
    }
    cv_.notify_all();
  }

  // No more values; every waiting and later Receive returns at once.
  void Close() {
    {
      std::lock_guard lock(mu_);
      closed_ = true;
    }
    cv_.notify_all();
  }

  // Waits for a value; empty when the channel is closed and drained.
  std::optional<T> Receive() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return closed_ || !items_.empty(); });
    return takeLocked();
  }

  // Outcome of a bounded wait.
  enum class Wait { Value, Closed, Timeout };

  // Waits at most `timeout`; on Value the value is moved into `*out` (when
  // `out` is given).
  template <class Rep, class Period>
  Wait ReceiveFor(std::chrono::duration<Rep, Period> timeout, T* out = nullptr) {
    std::unique_lock lock(mu_);
    if (!cv_.wait_for(lock, timeout, [&] { return closed_ || !items_.empty(); })) return Wait::Timeout;
    std::optional<T> v = takeLocked();
    if (!v) return Wait::Closed;
    if (out) *out = std::move(*v);
    return Wait::Value;
  }

  bool Closed() const {
    std::lock_guard lock(mu_);
    return closed_;
  }

 private:
  std::optional<T> takeLocked() {
    if (items_.empty()) return std::nullopt;
    T v = std::move(items_.front());
    items_.pop_front();
    return v;
  }

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace orvex::common
