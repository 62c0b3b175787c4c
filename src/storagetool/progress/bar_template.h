// The bar's line from its template: elements "{{bar . }}", "{{percent . }}",
// "{{speed . }}" / "{{cspeed . }}", "{{tps . }}", "{{counter . [stream]}}",
// "{{rtime . }}" / "{{crtime . [stream]}}", the bar passed through a colour
// function with "| tpsBarColor" (or speedBarColor, speedColor).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvex::storagetool::progress {

struct BarState {
  int64_t current = 0, total = 0;
  std::chrono::milliseconds elapsed{0};
  bool finished = false;
  bool bytes = false;
};

// The template filled from `state` and the progress counters. Unknown
// elements are left out.
std::string RenderTemplate(std::string_view templ, const BarState& state);

// The ANSI colour a colour function gives. The tool sets its elements up
// without colour, so every function gives white (37).
int ColourCode(std::string_view function);

}  // namespace orvex::storagetool::progress
