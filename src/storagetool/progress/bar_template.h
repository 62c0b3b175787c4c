// The bar's line from its template: elements "{{bar . }}", "{{percent . }}",
// "{{speed . }}" / "{{cspeed . }}", "{{tps . }}", "{{counter . [stream]}}",
// "{{rtime . }}" / "{{crtime . [stream|word]}}", the bar passed through a
// colour function with "| tpsBarColor" (or speedBarColor, speedColor).
#pragma once

#include <string>
#include <string_view>

#include "storagetool/progress/elements.h"

namespace orvex::storagetool::progress {

// The template filled from `state` and the progress counters, the bar
// element taking the columns of `state.width` the rest of the line leaves
// (left out when fewer than three). Words may be quoted ("stream"). Unknown
// elements are left out; an unknown colour function leaves its text plain.
std::string RenderTemplate(std::string_view templ, const BarState& state);

}  // namespace orvex::storagetool::progress
