/*
 * Draws a waiting message with moving dots, and works out random pauses. Start draws once and
 * leaves the repeats to a thread, which sleeps on a condition variable until the interval passes
 * or End raises the stop flag. End joins that thread before it writes the terminator, so none of
 * the thread's drawings can follow it.
 */
#include "storagetool/assist/hint.h"

#include <random>

namespace orvex::storagetool::assist {
namespace {

void WriteOrSay(std::FILE* w, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), w) != text.size()) std::puts("fail to write");
  std::fflush(w);
}

}  // namespace

void HintV2::Start(std::vector<std::FILE*> writers) {
  if (suffixes_.empty()) suffixes_ = {{0, "."}, {1, ".."}, {2, "..."}};
  if (Interval.count() <= 0) Interval = std::chrono::seconds(1);
  for (std::FILE* w : writers) {
    if (w) Writers.push_back(w);
  }
  if (Writers.empty()) Writers.push_back(stdout);
  // The first drawing before the thread: a hint ended at once is still seen.
  doPrint();
  thread_ = std::thread([this] {
    std::unique_lock lock(mu_);
    while (!wake_.wait_for(lock, Interval, [&] { return stop_ == 1; })) {
      lock.unlock();
      doPrint();
      lock.lock();
    }
  });
}

void HintV2::doPrint() {
  const std::string message = MessageFunc ? MessageFunc() : Message;
  const std::string text = message + suffixes_[index_ % 3];
  for (std::FILE* w : Writers) {
    // Blanks cover the whole previous text: going from "..." back to "." would otherwise leave two
    // dots behind.
    if (lastLength_ > 0) WriteOrSay(w, "\r" + std::string(lastLength_, ' '));
    WriteOrSay(w, "\r" + text);
  }
  lastLength_ = text.size();
  ++index_;
}

void HintV2::End() {
  int32_t running = 0;
  // Only the first call gets past this, so the destructor's End after an explicit one writes
  // nothing.
  if (!stop_.compare_exchange_strong(running, 1)) return;
  {
    // With the lock held, the thread is either waiting or yet to test the flag, so the wake-up
    // cannot be lost.
    std::lock_guard lock(mu_);
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  for (std::FILE* w : Writers) WriteOrSay(w, Terminator.empty() ? "\n\n" : Terminator);
}

std::chrono::milliseconds SleepDuration(int n, double u) {
  const double seconds = std::min(10.0, double(n + 2) * u);
  return std::chrono::milliseconds(int64_t(seconds * 1000));
}

void SleepByCount(int n) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::this_thread::sleep_for(SleepDuration(n, uniform(rng)));
}

}  // namespace orvex::storagetool::assist
