// The progress bar a command drives. It is drawn on the terminal only: when
// standard output is not a terminal nothing is drawn and no control sequence
// is written, so scripts see only the tool's plain lines.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "storagetool/progress/elements.h"

namespace orvex::storagetool::progress {

class SingleBarChan {
 public:
  virtual ~SingleBarChan() = default;
  virtual void Send(int64_t amount) = 0;
  virtual void Send64(int64_t amount) = 0;
  virtual void SetBytes(bool bytes) = 0;
  virtual void SetTemplate(std::string templ) = 0;
  virtual void SetTotalCount(int64_t total) = 0;
  virtual void Start() = 0;
  // Draws the final state and stops drawing.
  virtual void WaitToFinished() = 0;
};

class NilSingleBarChan : public SingleBarChan {
 public:
  void Send(int64_t) override {}
  void Send64(int64_t) override {}
  void SetBytes(bool) override {}
  void SetTemplate(std::string) override {}
  void SetTotalCount(int64_t) override {}
  void Start() override {}
  void WaitToFinished() override {}
};

class DefaultSingleBarChan : public SingleBarChan {
 public:
  DefaultSingleBarChan();
  ~DefaultSingleBarChan() override;
  void Send(int64_t amount) override { current_ += amount; }
  void Send64(int64_t amount) override { current_ += amount; }
  void SetBytes(bool bytes) override { isBytes_ = bytes; }
  void SetTemplate(std::string templ) override;
  void SetTotalCount(int64_t total) override {
    if (total >= 0) total_ = total;
  }
  void Start() override;
  void WaitToFinished() override;

 private:
  void Draw(bool finished);

  std::atomic<int64_t> current_{0}, total_{0};
  std::atomic<bool> isBytes_{false};
  const bool onTerminal_;
  std::mutex mu_;
  std::atomic<bool> running_{false};
  std::thread drawer_;
  BarClock::time_point start_;
  uint64_t drawings_ = 0;  // guarded by mu_
  std::string template_;
};

// "0s", "850ms", "1h0m5s", "2m3.5s": how remaining and elapsed times show.
std::string DurationText(std::chrono::milliseconds d);

// "<finished>/<total>" of the progress counters, "?" while the total is
// unknown; byte sizes with `stream`.
std::string CounterText(bool stream);

// A drawn bar when showProgressBar is on, else the no-op bar.
std::unique_ptr<SingleBarChan> NewBar(bool show);

}  // namespace orvex::storagetool::progress
