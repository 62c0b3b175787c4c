// The validity of a share: the period typed with -vp, the policy that
// signs it in, and the expiry as the receiver reads it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::commands::share {

// Seconds of a period: a number with an optional unit, any case: "m" a
// month of 30 days, "w", "d", "h", "min", "s" or none for seconds. Errors:
// "Invalid validity period [%s], %s" with the number parser's reason, and
// "Invalid validity period [%s], the value must greater than 0".
common::Result<int64_t> parseValidityPeriod(std::string_view period);

// The policy text: the expiry in UTC ("2006-01-02T15:04:05Z"), the bucket
// condition and, for a non-empty prefix, the "starts-with" condition on
// "$key"; bucket and prefix escaped as JSON strings.
std::string sharePolicy(std::chrono::system_clock::time_point expiry, std::string_view bucket,
                        std::string_view prefix);

// "Mon, 02 Jan 2006 23:04:05 GMT +0800": the time in the local zone of TZ,
// English names, the zone's offset from UTC.
std::string localExpiry(std::chrono::system_clock::time_point t);

}  // namespace orvex::storagetool::commands::share
