/*
 * Turns the successive drawings of progress bars into speeds, a transaction rate and ANSI colour
 * codes. The results rest on one process-wide Elements object, whose mutex is held while its
 * states are read or changed. CustomSpeed and TpsSpeed run the same sampling over separate states,
 * and the average CustomSpeed leaves behind is the one ColourCode judges for "speedColor". Tps
 * keeps only a start time, which drawing number 1 sets.
 */
#include "storagetool/progress/elements.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "storagetool/progress/context.h"
#include "storagetool/progress/moving_average.h"

namespace orvex::storagetool::progress {
namespace {

using std::chrono::duration;
using std::chrono::milliseconds;

struct SpeedState {
  std::unique_ptr<MovingAverage> ewma;  // made on first use
  // The drawing of the last reset or sample, not the last one seen; it moves together with
  // prevTime and prevValue.
  uint64_t lastStateId = 0;
  int64_t prevValue = 0, startValue = 0;
  BarClock::time_point prevTime{}, startTime{};
};

struct TpsState {
  BarClock::time_point startTime{};
};

// Drawing threads of several bars may meet here; counters stay lock-free.
struct Elements {
  std::mutex mu;
  bool colourful = false;
  SpeedState speed, tpsSpeed;
  TpsState tps;
};

Elements& Shared() {
  static Elements elements;
  return elements;
}

double Seconds(BarClock::duration d) { return duration<double>(d).count(); }

double Sample(SpeedState& st, const BarState& s, int64_t value) {
  if (!st.ewma) st.ewma = std::make_unique<SimpleEWMA>();
  // Tested before the same-drawing case: if the last bar stopped after drawing 1, the new bar's
  // drawing 1 would otherwise keep the old average and start time.
  if (s.id == 1 || s.id < st.lastStateId) {
    st.lastStateId = s.id;
    st.startTime = st.prevTime = s.time;
    st.startValue = st.prevValue = value;
    st.ewma = std::make_unique<SimpleEWMA>();
    return 0;
  }
  if (s.id == st.lastStateId) return st.ewma->Value();
  if (s.finished) {
    // Floored to whole milliseconds, so a run under 1 ms gives 0 instead of a division by next to
    // nothing.
    const auto span = std::chrono::floor<milliseconds>(s.time - st.startTime);
    if (span < std::chrono::nanoseconds(1)) return 0;
    return double(value) / Seconds(span);
  }
  // A drawing that comes too soon changes nothing, so the next sample spans the whole gap:
  // drawings at 0, 200 and 600 ms give one sample over 0.6 s.
  if (s.time - st.prevTime >= milliseconds(500)) {
    st.ewma->Add(std::fabs(double(value - st.prevValue)) / Seconds(s.time - st.prevTime));
    st.prevTime = s.time;
    st.prevValue = value;
    st.lastStateId = s.id;
  }
  return st.ewma->Value();
}

int RatioColour(double done, double total) {
  // A total of 0 gives NaN or infinity, which fails both tests: green.
  const double ratio = done / total;
  // Both limits are inclusive: 3 of 10 gives 31 and 6 of 10 gives 33. A total of -1 with 5 done
  // makes the ratio -5, hence 31.
  if (ratio <= 0.3) return 31;
  if (ratio <= 0.6) return 33;
  return 32;
}

}  // namespace

void InitCustomizeElements(bool colourful) {
  Elements& e = Shared();
  std::lock_guard lock(e.mu);
  e.colourful = colourful;
  e.speed = SpeedState{};
  e.tpsSpeed = SpeedState{};
  e.tps = TpsState{};
}

void SetColourful(bool colourful) {
  Elements& e = Shared();
  std::lock_guard lock(e.mu);
  e.colourful = colourful;
}

double CustomSpeed(const BarState& state, const Context& counters) {
  Elements& e = Shared();
  std::lock_guard lock(e.mu);
  return Sample(e.speed, state, counters.EffectiveStream);
}

double TpsSpeed(const BarState& state) {
  Elements& e = Shared();
  std::lock_guard lock(e.mu);
  return Sample(e.tpsSpeed, state, state.current);
}

double Tps(const BarState& state, const Context& counters) {
  Elements& e = Shared();
  std::lock_guard lock(e.mu);
  if (state.id == 1) e.tps.startTime = state.time;
  const auto since = state.time - e.tps.startTime;
  if (since < std::chrono::nanoseconds(1)) return 0;
  return double(counters.Transaction) / Seconds(since);
}

std::optional<int> ColourCode(std::string_view function, const Context& counters) {
  constexpr int kWhite = 37;
  const bool known = function == "tpsBarColor" || function == "speedBarColor" || function == "speedColor";
  if (!known) return std::nullopt;
  Elements& e = Shared();
  std::lock_guard lock(e.mu);
  if (!e.colourful) return kWhite;
  const Context& c = counters;
  if (function == "tpsBarColor") return RatioColour(double(c.FinishedCount), double(c.TotalCount));
  if (function == "speedBarColor") return RatioColour(double(c.FinishedStream), double(c.TotalStream));
  if (!e.speed.ewma) return kWhite;
  // Once CustomSpeed has handled a bar's first drawing the average is 0, which gives 31, not
  // white.
  const double v = e.speed.ewma->Value();
  if (v <= 1024) return 31;
  if (v <= 1048576) return 33;
  if (v <= 1073741824) return 36;
  return 32;
}

}  // namespace orvex::storagetool::progress
