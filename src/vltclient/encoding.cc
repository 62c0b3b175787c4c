#include "vltclient/encoding.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fmt/format.h>

#include "common/text.h"
#include "vltclient/protocol_tables.h"

namespace orvex::vltclient {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

void escapeByte(std::string& out, unsigned char c) {
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when invalid.
size_t utf8Length(std::string_view s, char32_t& cp) {
  auto b = static_cast<unsigned char>(s[0]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t i = 1; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c >> 6) != 2) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm utcTm(TimePoint t) {
  std::time_t secs = UnixSeconds(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return tm;
}

std::optional<TimePoint> fromUtcFields(int year, int month, int day, int h, int m, int s) {
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || h > 23 || m > 59 || s > 60) {
    return std::nullopt;
  }
  using namespace std::chrono;
  year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                     std::chrono::day(static_cast<unsigned>(day))};
  if (!ymd.ok()) return std::nullopt;
  return sys_days(ymd) + hours(h) + minutes(m) + seconds(s);
}

}  // namespace

int64_t UnixSeconds(TimePoint t) {
  return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

TimePoint Now() { return std::chrono::floor<TimePoint::duration>(std::chrono::system_clock::now()); }

std::string UrlEncode(std::string_view text, bool ideographOnly) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  if (!ideographOnly) {
    for (unsigned char c : text) {
      if (unreserved(c)) out.push_back(static_cast<char>(c));
      else if (c == ' ') out.push_back('+');
      else escapeByte(out, c);
    }
    return out;
  }
  while (!text.empty()) {
    char32_t cp = 0;
    size_t n = utf8Length(text, cp);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");  // U+FFFD
      text.remove_prefix(1);
      continue;
    }
    if (cp >= 0x4E00 && cp <= 0x9FA5) {
      for (size_t i = 0; i < n; ++i) escapeByte(out, static_cast<unsigned char>(text[i]));
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

void AppendUrlEncodeSpace20(std::string& out, std::string_view text) {
  for (unsigned char c : text) {
    if (unreserved(c)) out.push_back(static_cast<char>(c));
    else escapeByte(out, c);
  }
}

std::string UrlEncodeSpace20(std::string_view text) {
  std::string out;
  AppendUrlEncodeSpace20(out, text);
  return out;
}

Result<std::string> UrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      int hi = i + 1 < text.size() ? common::HexDigitValue(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? common::HexDigitValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        std::string bad(text.substr(i, std::min<size_t>(3, text.size() - i)));
        return FailClient("invalid URL escape \"" + bad + "\"");
      }
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string XmlTranscoding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '\'': out.append("&apos;"); break;
      case '"': out.append("&quot;"); break;
      case '\r': out.append("&#xD;"); break;
      case '\n': out.append("&#xA;"); break;
      case '\t': out.append("&#x9;"); break;
      default: out.push_back(c);
    }
  }
  return out;
}

namespace {

// The text of the last second a thread formatted: every request of a second
// carries the same dates.
template <typename Format>
const std::string& sameSecond(TimePoint t, Format format) {
  struct Last {
    std::time_t second = 0;
    std::string text;
  };
  thread_local Last last;
  const std::time_t second = UnixSeconds(t);
  if (last.text.empty() || last.second != second) {
    last.text = format(utcTm(t));
    last.second = second;
  }
  return last.text;
}

}  // namespace

std::string FormatUtcToRfc1123(TimePoint t) {
  return sameSecond(t, [](const std::tm& tm) {
    return fmt::format("{}, {:02d} {} {:04d} {:02d}:{:02d}:{:02d} GMT", kDays[tm.tm_wday], tm.tm_mday,
                       kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  });
}

namespace {

// "Tue, 27 Mar 2007 19:36:42 GMT" exactly as servers and FormatUtcToRfc1123
// write it: read without sscanf, which every reply's dates would pay for.
// Nullopt for any other layout, which the general reading then judges.
std::optional<TimePoint> parseCanonicalRfc1123(std::string_view t) {
  constexpr std::string_view layout = "Ddd, 00 Mmm 0000 00:00:00 ZZZ";
  if (t.size() != layout.size()) return std::nullopt;
  for (size_t i = 0; i < layout.size(); ++i) {
    const char want = layout[i], c = t[i];
    const bool letter = (want >= 'A' && want <= 'Z') || (want >= 'a' && want <= 'z');
    const bool ok = want == '0' ? c >= '0' && c <= '9' : letter ? c > ' ' : c == want;
    if (!ok) return std::nullopt;
  }
  const std::string_view zone = t.substr(26), mon = t.substr(8, 3);
  if (zone != "GMT" && zone != "UTC") return std::nullopt;
  auto it = std::find_if(std::begin(kMonths), std::end(kMonths), [&](const char* n) { return mon == n; });
  if (it == std::end(kMonths)) return std::nullopt;
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  return fromUtcFields(num(12, 4), static_cast<int>(it - std::begin(kMonths)) + 1, num(5, 2), num(17, 2), num(20, 2),
                       num(23, 2));
}

}  // namespace

std::optional<TimePoint> ParseRfc1123(std::string_view text) {
  if (auto t = parseCanonicalRfc1123(text)) return t;
  char day[4] = {}, mon[4] = {}, zone[4] = {};
  int d = 0, y = 0, h = 0, m = 0, s = 0, used = 0;
  std::string copy(text);
  if (std::sscanf(copy.c_str(), "%3s, %d %3s %d %d:%d:%d %3s%n", day, &d, mon, &y, &h, &m, &s, zone, &used) != 8 ||
      static_cast<size_t>(used) != copy.size()) {
    return std::nullopt;
  }
  if (copy.size() < 5 || copy[3] != ',') return std::nullopt;
  if (std::string_view(zone) != "GMT" && std::string_view(zone) != "UTC") return std::nullopt;
  auto it = std::find_if(std::begin(kMonths), std::end(kMonths), [&](const char* n) { return std::string_view(n) == mon; });
  if (it == std::end(kMonths)) return std::nullopt;
  return fromUtcFields(y, static_cast<int>(it - std::begin(kMonths)) + 1, d, h, m, s);
}

std::string FormatLongDate(TimePoint t) {
  return sameSecond(t, [](const std::tm& tm) {
    return fmt::format("{:04d}{:02d}{:02d}T{:02d}{:02d}{:02d}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
  });
}

std::optional<TimePoint> ParseLongDate(std::string_view text) {
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return std::nullopt;
  for (size_t i = 0; i < 15; ++i) {
    if (i != 8 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  }
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  return fromUtcFields(num(0, 4), num(4, 2), num(6, 2), num(9, 2), num(11, 2), num(13, 2));
}

std::string FormatShortDate(TimePoint t) { return FormatLongDate(t).substr(0, 8); }

std::string FormatWithLoc(TimePoint t, std::string_view layout, const TimeZone& zone) {
  auto shifted = t + zone.offset;
  std::tm tm = utcTm(shifted);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  std::string fmt;
  for (size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] == '%' && i + 1 < layout.size() && layout[i + 1] == 'f') {
      fmt += fmt::format("{:03d}", static_cast<int>(ms));
      ++i;
    } else if (layout[i] == '%' && i + 1 < layout.size() && layout[i + 1] == 'Z') {
      fmt += zone.name;
      ++i;
    } else {
      fmt.push_back(layout[i]);
    }
  }
  char buf[256];
  size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
  return std::string(buf, n);
}

std::string FormatNowWithLoc(std::string_view layout, const TimeZone& zone) {
  return FormatWithLoc(Now(), layout, zone);
}

int64_t GetCurrentTimestamp() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<std::string> GetContentType(std::string_view key) {
  auto dot = key.rfind('.');
  const std::string ext = common::ToLower(dot == std::string_view::npos ? key : key.substr(dot + 1));
  const auto& table = ContentTypesByExtension();
  auto it = table.find(ext);
  if (it == table.end()) return std::nullopt;
  return std::string(it->second);
}

Result<void> validateLength(int64_t length, int64_t minimum, int64_t maximum, std::string_view name) {
  if (maximum < minimum) return FailClient("Min Value can not be greater than Max Value");
  if (minimum == maximum && length != minimum) {
    return FailClient(fmt::format("{} length must be {} characters. (value len: {})", name, minimum, length));
  }
  if (length < minimum || length > maximum) {
    return FailClient(
        fmt::format("{} length must be between {} and {} characters. (value len: {})", name, minimum, maximum, length));
  }
  return {};
}

}  // namespace orvex::vltclient
