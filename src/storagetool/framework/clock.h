// The clock a run reads: the wall time it prints and stamps, the steady time
// it measures with, and its waits. The run and what it starts read only this
// one; a test hands the run a clock it moves by hand.
#pragma once

#include <chrono>

namespace orvex::storagetool::framework {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
  virtual std::chrono::steady_clock::time_point steady() const = 0;
  virtual void sleepFor(std::chrono::nanoseconds span) const = 0;
};

// The system's clocks and a real wait.
const Clock& SystemClock();

}  // namespace orvex::storagetool::framework
