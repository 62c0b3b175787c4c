/*
 * Turns a request into a fixed text form, hashes it and signs the hash with HMAC-SHA256. Sign
 * settles the date, gathers the header names, has canonicalReq assemble the text, and writes
 * Authorization from the result. Building that text also changes the request: the query is
 * rewritten and header values are reordered, so what is sent matches what was signed. The clock is
 * a process-wide function pointer shared by everything that calls SignNow.
 */
#include "model/sign_aksk.h"

#include <algorithm>
#include <ctime>
#include <map>

#include <fmt/format.h>

#include "common/text.h"
#include "config/secret_bytes.h"
#include "model/digest.h"
#include "util/hex.h"
#include "util/json_helpers.h"

namespace orvex::model {

namespace {

std::chrono::system_clock::time_point systemNow() { return std::chrono::system_clock::now(); }

// Returns a reference so that SetSignClock can assign through it; the static is initialised on
// first use, whatever the start-up order of other units.
SignClock& signClock() {
  static SignClock clock = &systemNow;
  return clock;
}

}  // namespace

// Null is mapped to the system clock here, so SignNow can call the pointer unchecked.
void SetSignClock(SignClock clock) { signClock() = clock ? clock : &systemNow; }
std::chrono::system_clock::time_point SignNow() { return signClock()(); }

std::string FormatSignTime(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as "202401". Fractions of a
  // second are lost.
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

std::optional<std::chrono::system_clock::time_point> ParseSignTime(std::string_view s) {
  // The length test comes first, which keeps the indexes 8 and 15 in range.
  if (s.size() != 16 || s[8] != 'T' || s[15] != 'Z') return std::nullopt;
  // Accepts digits only, so a sign or blank fails; four digits at most cannot overflow an int.
  auto num = [&](size_t from, size_t len, int& out) {
    out = 0;
    for (size_t i = from; i < from + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, se;
  if (!num(0, 4, y) || !num(4, 2, mo) || !num(6, 2, d) || !num(9, 2, h) || !num(11, 2, mi) || !num(13, 2, se)) {
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // Must precede the kDays lookup, which mo - 1 indexes.
  if (mo < 1 || mo > 12) return std::nullopt;
  int maxDay = kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
  // timegm would silently normalise a bad date, turning 30 February 2023 into 2 March, so ranges
  // are checked by hand. Second 60 is refused.
  if (d < 1 || d > maxDay || h > 23 || mi > 59 || se > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

// Escapes between slashes so that the separators survive: "/a b" splits into "" and "a b", giving
// "/a%20b", then "/a%20b/".
std::string canonicalURL(std::string_view path) {
  std::string out;
  size_t from = 0;
  while (true) {
    auto slash = path.find('/', from);
    out += util::escape(path.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
    if (slash == std::string_view::npos) break;
    out += '/';
    from = slash + 1;
  }
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string canonicalQueryString(HttpRequest& req) {
  // The map orders names by their bytes before escaping, so "B" precedes "a"; repeated names
  // collect their values in one entry.
  std::map<std::string, std::vector<std::string>> byName;
  for (auto& pair : ParseQuery(req.url.rawQuery)) byName[pair.name].push_back(std::move(pair.value));
  std::string out;
  for (auto& [name, values] : byName) {
    std::sort(values.begin(), values.end());
    std::string key = util::escape(name);
    for (const auto& v : values) {
      if (!out.empty()) out += '&';
      out += key;
      out += '=';
      out += util::escape(v);
    }
  }
  // Stored back so that the query sent is the one signed.
  req.url.rawQuery = out;
  return out;
}

std::vector<std::string> getRequestHeaders(const HttpRequest& req) {
  std::vector<std::string> names;
  for (const auto& n : req.headers.Names()) names.push_back(common::ToLower(n));
  std::sort(names.begin(), names.end());
  // unique drops only adjacent duplicates, hence the sort first; "x-multi" and "X-Multi" become
  // one name.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string canonicalLowerHeaders(HttpRequest& req, const std::vector<std::string>& signedHeaders) {
  std::string out;
  for (const auto& key : signedHeaders) {
    std::vector<std::string> values;
    if (key == "host") {
      values = {req.url.host};
    } else {
      // Signed names are lower case, so the request's own spelling is looked up before its values
      // are read and written back.
      std::string stored = key;
      for (const auto& n : req.headers.Names()) {
        if (common::ToLower(n) == key) stored = n;
      }
      values = req.headers.Values(stored);
      // Sorting sees the untrimmed values; blanks are trimmed only in the signed lines.
      std::sort(values.begin(), values.end());
      req.headers.SetValues(stored, values);  // sent in the order signed
    }
    out += CanonicalHeaderLines(key, values);
  }
  return out;
}

std::string CanonicalHeaderLines(std::string_view lowerName, const std::vector<std::string>& values) {
  std::string out;
  for (const auto& v : values) {
    out += lowerName;
    out += ':';
    out += common::TrimSpace(v);
    out += '\n';
  }
  return out;
}

std::string canonicalBody(const HttpRequest& req) {
  std::string given = req.headers.Get(kHeaderContentSha256);
  // A given digest is used verbatim and the body is not hashed; an empty header value counts as
  // absent.
  if (!given.empty()) return given;
  return Sha256Hex(req.body);
}

namespace {

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ';';
    out += n;
  }
  return out;
}

}  // namespace

std::string canonicalReq(HttpRequest& req, const std::vector<std::string>& signedHeaders) {
  std::string out = req.method;
  out += '\n';
  out += canonicalURL(req.url.path);
  out += '\n';
  out += canonicalQueryString(req);
  out += '\n';
  out += canonicalLowerHeaders(req, signedHeaders);
  // Each header line already ends in a line feed, so this one leaves a blank line before the
  // signed names.
  out += '\n';
  out += joinNames(signedHeaders);
  out += '\n';
  out += canonicalBody(req);
  return out;
}

std::string stringToSign(std::string_view canonicalRequest, std::chrono::system_clock::time_point t) {
  return std::string(kSdkSignAlgorithm) + "\n" + FormatSignTime(t) + "\n" + Sha256Hex(canonicalRequest);
}

std::string hmacsha256(std::string_view key, std::string_view text) {
  return HmacSha256(key, text);
}

Signer::~Signer() {
  config::ClearByteMemory(AccessKey);
  config::ClearByteMemory(SecretKey);
}

common::Result<void> Signer::Sign(HttpRequest& req) const {
  // The date has to be on the request before the names are gathered, or x-sdk-date would not be
  // signed. A missing or malformed date is replaced, and the same time goes into the string to
  // sign.
  auto t = ParseSignTime(req.headers.Get(kHeaderXDate));
  if (!t) {
    t = SignNow();
    req.headers.Set(kHeaderXDate, FormatSignTime(*t));
  }
  std::vector<std::string> signedHeaders = getRequestHeaders(req);
  std::string canonical = canonicalReq(req, signedHeaders);
  const std::string mac = hmacsha256(SecretKey, stringToSign(canonical, *t));
  req.headers.Set("Authorization", fmt::format("{} Access={}, SignedHeaders={}, Signature={}", kSdkSignAlgorithm,
                                               AccessKey, joinNames(signedHeaders), util::HexEncode(mac)));
  return {};
}

}  // namespace orvex::model
