// Letting go of large decoded answers. Freeing a tree of millions of nodes
// one by one costs as much as building it; at the end of a run the process
// exit returns all of its memory at once.
#pragma once

#include <cstddef>

#include "output/decoded_value.h"

namespace orvex::output {

// Takes `value` away from the caller: a value decoded from a text of
// `textSize` bytes (at least kLargeAnswerBytes) is kept, unfreed, until the
// process ends, up to a budget of kept texts; any other value is freed here.
void ReleaseDecoded(Json&& value, std::size_t textSize);

inline constexpr std::size_t kLargeAnswerBytes = std::size_t{1} << 20;

}  // namespace orvex::output
