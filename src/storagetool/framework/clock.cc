#include "storagetool/framework/clock.h"

#include <thread>

namespace orvex::storagetool::framework {
namespace {

class SystemTime : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
  std::chrono::steady_clock::time_point steady() const override { return std::chrono::steady_clock::now(); }
  void sleepFor(std::chrono::nanoseconds span) const override { std::this_thread::sleep_for(span); }
};

}  // namespace

const Clock& SystemClock() {
  static const SystemTime clock;
  return clock;
}

}  // namespace orvex::storagetool::framework
