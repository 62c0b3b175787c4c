// The job counts and the big-file threshold that the transfer commands and
// check resolve against the configuration.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::framework {

// `typed` when above 0, else the configuration value of `key` (5 when it is
// no decimal integer), at least 1.
int CountOrConfigured(int typed, std::string_view key);

// Room of a pool's task queue: defaultJobsCacheCount, 1000000 when it is no
// decimal integer or below 0.
long JobsCacheCount();

}  // namespace orvex::storagetool::framework
