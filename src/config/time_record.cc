#include "config/time_record.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "config/config_files.h"
#include "config/config_json.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string RecordPath() { return util::JoinPath({util::ConfigDirPath, "timeRecord.json"}); }

bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

common::Result<void> WriteRecord(const TimeRecordFile& r) {
  ojson j = ojson::object();
  j["prompt_update"] = FormatRfc3339(r.PromptUpdate);
  j["prompt_network"] = FormatRfc3339(r.PromptNetwork);
  return WriteWholeFile(RecordPath(), RenderCompact(j), 0600);
}

}  // namespace

RecordTime RecordTime::Now() {
  const auto now = std::chrono::system_clock::now();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  RecordTime t;
  t.unixSeconds = FloorDiv(ns, 1000000000LL);
  t.nanos = static_cast<int>(ns - t.unixSeconds * 1000000000LL);
  const std::time_t tt = static_cast<std::time_t>(t.unixSeconds);
  std::tm tm{};
  localtime_r(&tt, &tm);
  t.offsetSeconds = static_cast<int>(tm.tm_gmtoff);
  return t;
}

std::string FormatRfc3339(const RecordTime& t) {
  const long long local = t.unixSeconds + t.offsetSeconds;
  const long long days = FloorDiv(local, 86400);
  const long long secs = local - days * 86400;
  long long y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, secs / 3600, (secs / 60) % 60,
                                secs % 60);
  if (t.nanos != 0) {
    std::string frac = fmt::format("{:09}", t.nanos);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  if (t.offsetSeconds == 0) {
    out += "Z";
  } else {
    const int off = t.offsetSeconds < 0 ? -t.offsetSeconds : t.offsetSeconds;
    out += fmt::format("{}{:02}:{:02}", t.offsetSeconds < 0 ? '-' : '+', off / 3600, (off / 60) % 60);
  }
  return out;
}

common::Result<RecordTime> ParseRfc3339(std::string_view s) {
  auto bad = [&] { return common::Fail(common::CliErrorType{fmt::format("invalid time \"{}\"", s)}); };
  int y, mo, d, h, mi, se;
  if (!Digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || (s[10] != 'T' && s[10] != 't') || !Digits(s, 11, 2, h) || s[13] != ':' ||
      !Digits(s, 14, 2, mi) || s[16] != ':' || !Digits(s, 17, 2, se)) {
    return bad();
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return bad();
  size_t pos = 19;
  int nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t n = 0;
    long long frac = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (n < 9) {
        frac = frac * 10 + (s[pos] - '0');
        ++n;
      }
      ++pos;
    }
    if (n == 0) return bad();
    for (size_t k = n; k < 9; ++k) frac *= 10;
    nanos = static_cast<int>(frac);
  }
  int offset = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh, om;
    if (!Digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' || !Digits(s, pos + 4, 2, om) ||
        oh > 23 || om > 59) {
      return bad();
    }
    offset = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return bad();
  }
  if (pos != s.size()) return bad();
  RecordTime t;
  t.unixSeconds = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
                  mi * 60 + se - offset;
  t.nanos = nanos;
  t.offsetSeconds = offset;
  return t;
}

long long LocalMidnightUnixSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

common::Result<TimeRecordFile> getTimeRecordMessage() {
  auto bytes = ReadWholeFile(RecordPath());
  if (!bytes) return common::Fail(common::CliErrorType{"time record unreadable"});
  auto parsed = ParseJson(*bytes);
  if (!parsed) return common::Fail(parsed.error());
  TimeRecordFile r;
  if (parsed->is_null()) return r;
  if (!parsed->is_object()) return common::Fail(common::CliErrorType{"time record is not an object"});
  auto res = ForEachKnownMember(*parsed, {"prompt_update", "prompt_network"},
                                [&](int i, const ojson& v) -> common::Result<void> {
                                  if (v.is_null()) return {};
                                  if (!v.is_string()) return common::Fail(common::CliErrorType{"bad time"});
                                  auto t = ParseRfc3339(v.get<std::string>());
                                  if (!t) return common::Fail(t.error());
                                  (i == 0 ? r.PromptUpdate : r.PromptNetwork) = *t;
                                  return {};
                                });
  if (!res) return common::Fail(res.error());
  return r;
}

bool hasAgreePrivacy() {
  auto r = getTimeRecordMessage();
  return r && !r->PromptNetwork.IsZero();
}

void resetPromptNetwork() {
  auto r = getTimeRecordMessage();
  if (!r) return;
  r->PromptNetwork = RecordTime{};
  (void)WriteRecord(*r);
}

bool IsAlreadyTimeOut() {
  const long long midnight = LocalMidnightUnixSeconds();
  auto r = getTimeRecordMessage();
  if (!r) return true;
  return r->PromptUpdate.unixSeconds < midnight;
}

void SaveTimeRecord() {
  TimeRecordFile rec;
  if (auto r = getTimeRecordMessage()) rec.PromptNetwork = r->PromptNetwork;
  rec.PromptUpdate = RecordTime::Now();
  (void)WriteRecord(rec);
}

}  // namespace orvex::config
