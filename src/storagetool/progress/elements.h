// The tool's own bar elements ("cspeed", "tps", the rate behind "crtime")
// and colour functions ("tpsBarColor", "speedBarColor", "speedColor").
// Their states are shared by every bar of the process; a new bar is known
// by its drawing number starting again at 1.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvex::storagetool::progress {

using BarClock = std::chrono::steady_clock;

// What a bar hands its elements at each drawing.
struct Context;

struct BarState {
  uint64_t id = 1;  // drawing number, 1 for the bar's first drawing
  BarClock::time_point time{}, start{};
  bool finished = false;
  int64_t total = 0, current = 0;
  bool bytes = false;
  int width = 79;  // columns of the whole line; the bar element takes what is left
};

// Fresh element states and the colour flag; the tool calls it once at start.
// Without colour every colour function gives white.
void InitCustomizeElements(bool colourful);

// Switches colour on or off for every bar from now on, the element states
// kept; the tool calls it whenever it loads its configuration.
void SetColourful(bool colourful);

// "cspeed": bytes per second of the counters' EffectiveStream, a moving
// average sampled at most every 500 ms; the whole-run average once the bar
// is finished; 0 on a bar's first drawing.
double CustomSpeed(const BarState& state, const Context& counters);

// The same over the bar's own current value (the rate of "crtime" without
// words).
double TpsSpeed(const BarState& state);

// "tps": the counters' Transaction per second since the bar's first drawing.
double Tps(const BarState& state, const Context& counters);

// The ANSI colour code colour function `function` gives now over
// `counters`; none for a name that is no colour function.
std::optional<int> ColourCode(std::string_view function, const Context& counters);

}  // namespace orvex::storagetool::progress
