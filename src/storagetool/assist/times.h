// Times that follow the tool's configured log time zone, and the time stamps
// of the -timeRange option.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// A fixed time zone: a name and a whole number of hours east of UTC.
struct FixedZone {
  std::string name = "UTC";
  int offsetHours = 0;
  bool operator==(const FixedZone&) const = default;
};

// The zone of `loggerTimeLoc` ("CST,8"): name and hours; a second part that
// is not a number gives 0 hours; anything but two parts with a non-empty
// name gives UTC.
FixedZone GetLoggerTimeLoc(const std::map<std::string, std::string>& config);

// The log and report time stamp of `t` in `zone`:
// "2006-01-02T15:04:05.000ZZ" (the letters ZZ are literal).
std::string FormatLogTime(std::chrono::system_clock::time_point t, const FixedZone& zone);
// The same stamp appended to `out`, for lines built in one piece.
void AppendLogTime(std::string& out, std::chrono::system_clock::time_point t, const FixedZone& zone);

// "Start at" form of `t` in `zone`: "2006-01-02 15:04:05.123 +0800 CST",
// trailing zeros of the fraction dropped.
std::string FormatStartTime(std::chrono::system_clock::time_point t, const FixedZone& zone);

// Seconds since 1970 of a UTC stamp that is a prefix of "YYYYMMDDhhmmss"
// (the tail taken from "00000101000000"); "*" gives `dflt`. Errors:
// "parsing time %q: ..." for a stamp that is not a valid date and time.
common::Result<int64_t> Str2Timestamp(std::string_view text, int64_t dflt);

// Whole milliseconds from `start` to now, for the "cost" of log lines.
int64_t MillisSince(std::chrono::steady_clock::time_point start);

}  // namespace orvex::storagetool::assist
