/*
 * Reads a validity period given as text, and writes the resulting expiry in two forms: UTC inside
 * the JSON policy of an authorization code, and local time for display. Both forms go through one
 * helper that splits a time point into calendar fields.
 */
#include "storagetool/commands/share/validity.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::share {
namespace {

struct Unit {
  std::string_view suffix;
  int64_t seconds;
};

// First match wins, so "min" is looked for only after "m" (a month).
constexpr Unit kUnits[] = {{"m", 2592000}, {"w", 604800}, {"d", 86400}, {"h", 3600}, {"min", 60}};

// Escapes text for use inside a JSON string by dumping it and cutting off the outer quotes: a"b
// becomes a\"b. Bytes that are not valid UTF-8 are replaced; the default handler would throw.
std::string JsonText(std::string_view s) {
  const std::string quoted =
      nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

// The number parser's reason for a number past the range.
std::string OutOfRange(std::string_view value) { return fmt::format("parsing \"{}\": value out of range", value); }

std::tm Broken(std::chrono::system_clock::time_point t, bool local) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  if (local) {
    // localtime_r need not read the TZ variable itself, so it is loaded first.
    tzset();
    localtime_r(&secs, &tm);
  } else {
    gmtime_r(&secs, &tm);
  }
  return tm;
}

}  // namespace

// Lower-cases the text, takes off one unit suffix and multiplies: "2H" becomes "2" * 3600 = 7200,
// "5min" gives 300, and a bare number or one with "s" counts as seconds.
common::Result<int64_t> parseValidityPeriod(std::string_view period) {
  std::string value = common::ToLower(period);
  int64_t unit = 1;
  bool found = false;
  for (const Unit& u : kUnits) {
    if (value.ends_with(u.suffix)) {
      unit = u.seconds;
      value.resize(value.size() - u.suffix.size());
      found = true;
      break;
    }
  }
  // Taken off only when no other unit matched, so "5ds" leaves "5d" and fails as invalid syntax.
  if (!found && value.ends_with('s')) value.pop_back();
  std::string_view digits = value;
  // from_chars accepts a minus but no plus, so one plus is removed here; "++5" is still refused.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  int64_t number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  std::string reason;
  if (ec == std::errc::result_out_of_range) {
    reason = OutOfRange(value);
  } else if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
             digits.starts_with('+')) {
    reason = fmt::format("parsing \"{}\": invalid syntax", value);
  }
  if (!reason.empty()) {
    return common::Fail(common::CliErrorType{framework::texts::InvalidValidityPeriod(period, reason)});
  }
  // "0" and "-5d" parse as numbers and get their own message here.
  if (number <= 0) {
    return common::Fail(common::CliErrorType{framework::texts::ValidityPeriodNotPositive(period)});
  }
  // A period past the range of the clock cannot be signed.
  constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / 1000000000;
  // Dividing the limit avoids overflow in the product: for "m", 9223372036 / 2592000 is 3558, so
  // "3559m" is refused.
  if (number > kMaxSeconds / unit) {
    return common::Fail(common::CliErrorType{
        framework::texts::InvalidValidityPeriod(period, OutOfRange(value))});
  }
  return number * unit;
}

// For bucket "bkt" and prefix "docs/" the conditions are [{"bucket":"bkt"},["starts-with", "$key",
// "docs/"]]. An empty prefix leaves the key condition out, so the policy then names the bucket
// alone.
std::string sharePolicy(std::chrono::system_clock::time_point expiry, std::string_view bucket,
                        std::string_view prefix) {
  const std::tm tm = Broken(expiry, false);
  std::string out = fmt::format("{{\"expiration\":\"{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}Z\",", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  out += "\"conditions\":[";
  out += fmt::format("{{\"{}\":\"{}\"}}", "bucket", JsonText(bucket));
  if (!prefix.empty()) out += fmt::format(",[\"starts-with\", \"$key\", \"{}\"]", JsonText(prefix));
  out += "]}";
  return out;
}

// Uses its own English names, so the text does not change with the locale.
std::string localExpiry(std::chrono::system_clock::time_point t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm tm = Broken(t, true);
  const long offset = tm.tm_gmtoff / 60;
  // The sign is printed apart from the digits: an offset of -12600 seconds is -210 minutes, shown
  // as "-0330".
  const long magnitude = offset < 0 ? -offset : offset;
  return fmt::format("{}, {:02d} {} {:04d} {:02d}:{:02d}:{:02d} GMT {}{:02d}{:02d}", kDays[tm.tm_wday], tm.tm_mday,
                     kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, offset < 0 ? '-' : '+',
                     magnitude / 60, magnitude % 60);
}

}  // namespace orvex::storagetool::commands::share
