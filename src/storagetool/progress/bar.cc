/*
 * Draws a progress line from a thread of its own while other threads add to atomic amounts. Start
 * fixes the width and start time and launches the thread, which calls Draw until WaitToFinished
 * clears running_, joins it and draws once more. The exchange on running_ decides which call may
 * start or stop the bar, and mu_ guards the template and the drawing state.
 */
#include "storagetool/progress/bar.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "storagetool/progress/bar_template.h"
#include "util/terminal_size.h"

namespace orvex::storagetool::progress {

DefaultSingleBarChan::DefaultSingleBarChan(const Context& counters)
    : onTerminal_(::isatty(STDOUT_FILENO) == 1), counters_(counters) {}

// Destroying a std::thread that is still joinable ends the program, so a bar still drawing is
// stopped here; after an earlier stop this does nothing.
DefaultSingleBarChan::~DefaultSingleBarChan() { WaitToFinished(); }

void DefaultSingleBarChan::SetTemplate(std::string templ) {
  std::lock_guard lock(mu_);
  template_ = std::move(templ);
}

void DefaultSingleBarChan::Draw(bool finished) {
  std::lock_guard lock(mu_);
  const std::string templ = template_.empty() ? "{{bar . }} {{percent . }} {{speed .}} {{rtime . }}" : template_;
  const BarState state{++drawings_, BarClock::now(), start_, finished, total_, current_, isBytes_, width_};
  const std::string line = RenderTemplate(templ, state, counters_);
  std::fprintf(stdout, "\r%s", line.c_str());
  std::fflush(stdout);
}

int BarWidth(int configured, std::optional<int> columns) {
  if (configured > 0) return configured;
  if (!columns) return 79;
  if (*columns >= 200) return 120;
  if (*columns < 80) return *columns - 1;
  return 79;
}

void DefaultSingleBarChan::Start() {
  // Off a terminal running_ stays false, so WaitToFinished returns early too and prints no
  // newline.
  if (!onTerminal_ || running_.exchange(true)) return;
  const std::chrono::milliseconds interval =
      RefreshRate > std::chrono::milliseconds(0) ? RefreshRate : std::chrono::milliseconds(200);
  {
    std::lock_guard lock(mu_);
    start_ = BarClock::now();
    drawings_ = 0;
    width_ = BarWidth(Width, util::TerminalColumns());
  }
  drawn_ = true;
  drawer_ = std::thread([this, interval] {
    // Sleeps in short steps so that finishing never waits a whole interval.
    constexpr auto kStep = std::chrono::milliseconds(20);
    while (running_) {
      Draw(false);
      // An interval of 50 ms is slept as 20, 20 and 10.
      for (auto slept = std::chrono::milliseconds(0); running_ && slept < interval; slept += kStep) {
        std::this_thread::sleep_for(std::min(kStep, interval - slept));
      }
    }
  });
}

void DefaultSingleBarChan::WaitToFinished() {
  if (!running_.exchange(false)) return;
  // Joined first, so no periodic drawing can land after the final one.
  drawer_.join();
  Draw(true);
  drawn_ = false;
  std::fputs("\n", stdout);
}

std::unique_ptr<SingleBarChan> NewBar(bool show, const Context& counters) {
  if (show) return std::make_unique<DefaultSingleBarChan>(counters);
  return std::make_unique<NilSingleBarChan>();
}

}  // namespace orvex::storagetool::progress
