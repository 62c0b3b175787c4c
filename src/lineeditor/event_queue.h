// What the editor's reader and signal tasks hand to its loop: key reads
// (at most 128 waiting), exit codes of signals, window-size changes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace orvex::lineeditor {

struct ReadEvent {
  std::string bytes;
};
struct ExitCodeEvent {
  int code;
};
struct WinSizeEvent {};
struct EndOfInputEvent {};
using Event = std::variant<ReadEvent, ExitCodeEvent, WinSizeEvent, EndOfInputEvent>;

class EventQueue {
 public:
  static constexpr std::size_t kReadRoom = 128;

  // Waits while 128 reads are waiting, until `stop` turns true; false then.
  template <class StopFn>
  bool PutRead(std::string bytes, StopFn stop) {
    std::unique_lock lock(mu);
    while (reads.size() >= kReadRoom) {
      if (stop()) return false;
      room.wait_for(lock, std::chrono::milliseconds(10));
    }
    reads.push_back(ReadEvent{std::move(bytes)});
    ready.notify_all();
    return true;
  }
  void Put(Event e) {
    std::lock_guard lock(mu);
    others.push_back(std::move(e));
    ready.notify_all();
  }
  // The next event, signals before reads; none after `timeout`.
  std::optional<Event> Take(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu);
    ready.wait_for(lock, timeout, [&] { return !others.empty() || !reads.empty(); });
    if (!others.empty()) {
      Event e = std::move(others.front());
      others.pop_front();
      return e;
    }
    if (!reads.empty()) {
      Event e = std::move(reads.front());
      reads.pop_front();
      room.notify_all();
      return e;
    }
    return std::nullopt;
  }
  // Wakes a task waiting for room.
  void Wake() { room.notify_all(); }

 private:
  std::mutex mu;
  std::condition_variable ready;
  std::condition_variable room;
  std::deque<ReadEvent> reads;
  std::deque<Event> others;
};

}  // namespace orvex::lineeditor
