// The progress bar a command drives. It is drawn on the terminal only: when
// standard output is not a terminal nothing is drawn and no control sequence
// is written, so scripts see only the tool's plain lines.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "storagetool/progress/elements.h"

namespace orvex::storagetool::progress {

// One progress bar as the tasks see it: each tells it the amount it moved.
// Send and Send64 are one and the same step.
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
  // Its elements read the run's `counters`, which outlive the bar.
  explicit DefaultSingleBarChan(const Context& counters);
  ~DefaultSingleBarChan() override;
  void Send(int64_t amount) override { current_ += amount; }
  void Send64(int64_t amount) override { current_ += amount; }
  void SetBytes(bool bytes) override { isBytes_ = bytes; }
  void SetTemplate(std::string templ) override;
  void SetTotalCount(int64_t total) override {
    if (total >= 0) total_ = total;
  }
  // Draws from now on, once: amounts sent before show at the first drawing.
  // Off a terminal nothing is drawn.
  void Start() override;
  void WaitToFinished() override;
  // The bar's value while it is drawn, else -1.
  int64_t Get() const { return drawn_ ? current_.load() : -1; }
  // Sets the bar's value while it is drawn; else does nothing.
  void Set(int64_t value) {
    if (drawn_) current_ = value;
  }

  // Read by Start. 0: a drawing every 200 milliseconds.
  std::chrono::milliseconds RefreshRate{0};
  // Columns of the whole line; 0: chosen from the terminal (BarWidth).
  int Width = 0;

 private:
  void Draw(bool finished);

  std::atomic<int64_t> current_{0}, total_{0};
  std::atomic<bool> isBytes_{false};
  const bool onTerminal_;
  std::mutex mu_;
  std::atomic<bool> running_{false}, drawn_{false};
  std::thread drawer_;
  BarClock::time_point start_;
  uint64_t drawings_ = 0;  // guarded by mu_
  int width_ = 0;          // fixed by Start
  std::string template_;
  const Context& counters_;
};

// Columns of a bar's line: `configured` when above 0; else from the
// terminal's `columns`: 120 from 200 on, 79 from 80 to 199, the columns
// minus 1 below 80, and 79 when the terminal gives none.
int BarWidth(int configured, std::optional<int> columns);

// A drawn bar over the run's `counters` when showProgressBar is on, else
// the no-op bar.
std::unique_ptr<SingleBarChan> NewBar(bool show, const Context& counters);

}  // namespace orvex::storagetool::progress
