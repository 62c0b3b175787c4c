// The bar's line from its template: elements "{{bar . }}", "{{percent . }}",
// "{{speed . }}" / "{{cspeed . }}", "{{tps . }}", "{{counter . [stream]}}",
// "{{rtime . }}" / "{{crtime . [stream|word]}}", the bar passed through a
// colour function with "| tpsBarColor" (or speedBarColor, speedColor).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "storagetool/progress/elements.h"

namespace orvex::storagetool::progress {

// The template filled from `state` and the run's `counters`, the bar
// element taking the columns of `state.width` the rest of the line leaves
// (left out when fewer than three). Words may be quoted ("stream"). Unknown
// elements are left out; an unknown colour function leaves its text plain.
std::string RenderTemplate(std::string_view templ, const BarState& state, const Context& counters);

// "0s", "850ms", "1h0m5s", "2m3.5s": how remaining and elapsed times show.
std::string DurationText(std::chrono::milliseconds d);

// "<finished>/<total>" of `counters`, "?" while the total is unknown; byte
// sizes with `stream`.
std::string CounterText(const Context& counters, bool stream);

}  // namespace orvex::storagetool::progress
