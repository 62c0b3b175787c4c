/*
 * Turns time points into stamps of a fixed zone, and typed UTC stamps into seconds. Both stamp
 * forms go through ToCivil, which shifts the time by the zone's hours and splits it into fields,
 * so a change there shows in log lines and start times alike. The zone is read from the
 * configuration and falls back to UTC; Str2Timestamp uses no zone.
 */
#include "storagetool/assist/times.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"

namespace orvex::storagetool::assist {
namespace {

using namespace std::chrono;

// Calendar fields already shifted into a zone; month and day count from 1.
struct Civil {
  int year, month, day, hour, minute, second, millis;
};

Civil ToCivil(system_clock::time_point t, const FixedZone& zone) {
  auto shifted = time_point_cast<milliseconds>(t) + hours(zone.offsetHours);
  // Rounds down, not toward zero, so that the rest of the day is not negative before 1970: -1 ms
  // gives 1969-12-31 and 23:59:59.999.
  auto dayPoint = floor<days>(shifted);
  year_month_day ymd{dayPoint};
  auto rest = shifted - dayPoint;
  hh_mm_ss<milliseconds> hms{duration_cast<milliseconds>(rest)};
  return Civil{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(hms.hours().count()),
               int(hms.minutes().count()), int(hms.seconds().count()), int(hms.subseconds().count())};
}

}  // namespace

FixedZone GetLoggerTimeLoc(const std::map<std::string, std::string>& config) {
  auto it = config.find("loggerTimeLoc");
  if (it == config.end()) return {};
  auto parts = common::Split(common::TrimSpace(it->second), ',');
  if (parts.size() != 2 || parts[0].empty()) return {};
  FixedZone zone{std::string(parts[0]), 0};
  // The name is kept even when the hours are not usable: "CST,100" gives CST with 0 hours. The
  // bounds hold the offset to two digits, the width FormatStartTime pads to.
  if (auto hours = ParseDecimal(parts[1]); hours && *hours > -100 && *hours < 100) zone.offsetHours = int(*hours);
  return zone;
}

std::string FormatLogTime(system_clock::time_point t, const FixedZone& zone) {
  std::string out;
  AppendLogTime(out, t, zone);
  return out;
}

void AppendLogTime(std::string& out, system_clock::time_point t, const FixedZone& zone) {
  const Civil c = ToCivil(t, zone);
  // Every record and log line carries one: the digits are written by hand
  // for the years of four digits, fmt gives the rest their sign and width.
  if (c.year < 0 || c.year > 9999) {
    fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}ZZ", c.year, c.month, c.day,
                   c.hour, c.minute, c.second, c.millis);
    return;
  }
  // The separators and the closing ZZ stand in the template already; only the digits are
  // overwritten, at fixed positions.
  char stamp[] = "0000-00-00T00:00:00.000ZZ";
  auto put = [&stamp](size_t at, int value, int width) {
    // Fills from the right, so that short values keep leading zeros: 7 at width 3 becomes "007". A
    // value wider than its field would lose its upper digits, hence the check of the year above.
    for (int i = width - 1; i >= 0; --i, value /= 10) stamp[at + size_t(i)] = char('0' + value % 10);
  };
  put(0, c.year, 4);
  put(5, c.month, 2);
  put(8, c.day, 2);
  put(11, c.hour, 2);
  put(14, c.minute, 2);
  put(17, c.second, 2);
  put(20, c.millis, 3);
  // Leaves out the terminating null of the array.
  out.append(stamp, sizeof stamp - 1);
}

std::string FormatStartTime(system_clock::time_point t, const FixedZone& zone) {
  Civil c = ToCivil(t, zone);
  std::string fraction;
  // Whole seconds get no fraction, not even the point. Since the value is not 0, the trimming
  // stops at a digit: 500 gives ".500", then ".5".
  if (c.millis != 0) {
    fraction = fmt::format(".{:03}", c.millis);
    while (fraction.back() == '0') fraction.pop_back();
  }
  // The sign is written apart from the number because a minus would use up one of the two places:
  // -5 gives "-", "05" and "00", so "-0500".
  const int offset = zone.offsetHours;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}{} {}{:02}00 {}", c.year, c.month, c.day, c.hour, c.minute,
                     c.second, fraction, offset < 0 ? '-' : '+', offset < 0 ? -offset : offset, zone.name);
}

common::Result<int64_t> Str2Timestamp(std::string_view textIn, int64_t dflt) {
  const std::string_view text = common::TrimSpace(textIn);
  if (text == "*") return dflt;
  auto bad = [&](std::string_view why) {
    return common::Fail(common::CliErrorType{fmt::format("parsing time \"{}\": {}", text, why)});
  };
  // Must come before the padding: substr throws when its start lies beyond the 14 characters of
  // the template.
  if (text.size() > 14) return bad("extra text");
  std::string stamp(text);
  // "2023" takes "0101000000" from the template and becomes "20230101000000", the start of the
  // year.
  stamp += std::string_view("00000101000000").substr(text.size());
  // With digits alone in the stamp, stoi below can neither throw nor accept a sign or a space.
  for (char ch : stamp) {
    if (ch < '0' || ch > '9') return bad("cannot parse as a time stamp");
  }
  auto num = [&](size_t pos, size_t len) { return std::stoi(stamp.substr(pos, len)); };
  const int y = num(0, 4), mo = num(4, 2), d = num(6, 2), h = num(8, 2), mi = num(10, 2), s = num(12, 2);
  if (mo < 1 || mo > 12) return bad("month out of range");
  year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
  // ok() knows the lengths of the months and the leap years, so 20230230 fails here.
  if (d < 1 || !ymd.ok()) return bad("day out of range");
  if (h > 23) return bad("hour out of range");
  if (mi > 59) return bad("minute out of range");
  if (s > 59) return bad("second out of range");
  auto tp = sys_days{ymd} + hours(h) + minutes(mi) + seconds(s);
  return int64_t(duration_cast<seconds>(tp.time_since_epoch()).count());
}

// The steady clock does not jump when the system time is set, so a span cannot turn negative.
// Parts of a millisecond are cut off.
int64_t MillisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace orvex::storagetool::assist
