// A closeable queue of tasks with a bound on the tasks waiting in it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace orvex::storagetool::concurrent {

template <class T>
class TaskQueue {
 public:
  // Up to `capacity` items wait; with 0 or less an item is accepted only
  // while a consumer is waiting for it (a hand-over from hand to hand).
  explicit TaskQueue(long capacity) : capacity_(capacity > 0 ? size_t(capacity) : 0) {}

  // Waits for room, at most until `deadline` when one is given. False when
  // the time ran out or the queue is closed.
  bool Push(T item, std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
    std::unique_lock lock(mu_);
    auto room = [&] { return closed_ || items_.size() < std::max(capacity_, waiting_); };
    if (!room()) {
      ++producers_;
      const bool ok = deadline ? notFull_.wait_until(lock, *deadline, room) : (notFull_.wait(lock, room), true);
      --producers_;
      if (!ok) return false;
    }
    if (closed_) return false;
    items_.push_back(std::move(item));
    // Wake a consumer only when one sleeps: each wake costs a system call.
    if (waiting_ > 0) notEmpty_.notify_one();
    return true;
  }

  // The next item; nullopt once the queue is closed and empty.
  std::optional<T> Pop() {
    std::unique_lock lock(mu_);
    if (items_.empty() && !closed_) {
      ++waiting_;
      // A hand-to-hand queue has room only while someone waits.
      if (producers_ > 0) notFull_.notify_one();
      notEmpty_.wait(lock, [&] { return closed_ || !items_.empty(); });
      --waiting_;
    }
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    if (producers_ > 0) notFull_.notify_one();
    return item;
  }

  // Consumers drain what is queued, then see the end.
  void Close() {
    std::lock_guard lock(mu_);
    closed_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable notEmpty_, notFull_;
  std::deque<T> items_;
  size_t capacity_;
  size_t waiting_ = 0;    // consumers asleep in Pop
  size_t producers_ = 0;  // producers asleep in Push
  bool closed_ = false;
};

}  // namespace orvex::storagetool::concurrent
