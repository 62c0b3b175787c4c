// The JSON check of a large body, run on a thread of its own while the body
// arrives: printing it then needs no read of the whole text first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "util/json_check.h"

namespace orvex::model {

// Bodies announced at least this large are checked as they arrive.
inline constexpr std::size_t kCheckArrivingBytes = std::size_t{1} << 20;

// A check that has caught up sleeps until this much more has arrived (or
// the body ends): waking it for every piece libcurl hands over (16 KiB)
// costs the receiving thread a system call each time.
inline constexpr std::size_t kWakeCheckBytes = std::size_t{256} << 10;

class ArrivingBodyCheck {
 public:
  ArrivingBodyCheck() = default;
  ArrivingBodyCheck(const ArrivingBodyCheck&) = delete;
  ArrivingBodyCheck& operator=(const ArrivingBodyCheck&) = delete;
  ~ArrivingBodyCheck() { Abandon(); }

  // Starts checking the body that will grow from `base`.
  // REQUIRES: not running; the bytes at `base` stay where they are (no
  // reallocation) until Abandon or Finish returns.
  void Start(const char* base);

  // The body now holds `size` bytes from `base`; those bytes no longer change.
  void Arrived(std::size_t size);

  // Stops the check, which then judges nothing: call it before the body
  // moves or is cleared. Does nothing when not running.
  void Abandon();

  // Waits for the check of every byte that arrived: whether the body is one
  // JSON text (util::JsonChecker::Valid). False when it was never started
  // or was abandoned since.
  bool Finish();
  // After a Finish that gave true: the checker's Cuts of the body.
  std::vector<util::JsonCut> Cuts();

 private:
  enum class Stop { None, Finish, Abandon };
  void Run();

  std::thread worker_;
  std::mutex mu_;
  std::condition_variable cv_;
  const char* base_ = nullptr;
  std::size_t arrived_ = 0;
  std::size_t checked_ = 0;  // the bytes the worker has read, when it sleeps
  bool sleeping_ = false;
  Stop stop_ = Stop::None;
  util::JsonChecker checker_;  // touched by the worker only while it runs
};

}  // namespace orvex::model
