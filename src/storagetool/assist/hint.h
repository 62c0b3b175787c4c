// The animated console hint of long listings: a message followed by one, two
// or three dots in turn, redrawn in place until End.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvex::storagetool::assist {

// The animated hint itself (there is no other kind).
class HintV2 {
 public:
  std::string Message;
  std::chrono::milliseconds Interval{0};  // 0 or less: one second
  std::vector<std::FILE*> Writers;        // none: standard output
  std::string Terminator;                 // empty: "\n\n"
  std::function<std::string()> MessageFunc;

  ~HintV2() { End(); }
  void Start(std::vector<std::FILE*> writers = {});
  // Waits for the drawing thread, then writes the terminator once.
  void End();
  // One drawing (the thread calls it every Interval).
  void doPrint();

 private:
  std::atomic<int32_t> stop_{0};
  std::map<int, std::string> suffixes_;
  int index_ = 0;
  size_t lastLength_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable wake_;
};

// Sleeps (n + 2) x a uniform random [0, 1) seconds, at most 10 seconds.
void SleepByCount(int n);
// The pause SleepByCount would take for `n` and the random draw `u`.
std::chrono::milliseconds SleepDuration(int n, double u);

}  // namespace orvex::storagetool::assist
