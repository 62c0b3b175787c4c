/*
 * Splits a finite double into its shortest round-trip digits and a decimal point position, then
 * lays those out either as plain decimal or with an exponent. The public formatters first divert
 * NaN and the infinities to fixed words, because the digit extraction needs a finite number. They
 * share the two layouts and differ in when they choose the exponent one.
 */
#include "util/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvex::util {
namespace {

// The shortest digits that read back to |v| and the position of the decimal
// point relative to them (value = 0.<digits> * 10^point).
struct Digits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

Digits ShortestDigits(double v) {
  Digits d;
  // The sign bit, unlike v < 0, is also set for -0.0, which therefore prints as "-0".
  d.negative = std::signbit(v);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = s.find('e');
  for (char c : s.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  // Scientific text has one digit before its point, hence the + 1: 1234.5 prints as 1.2345e+03 and
  // gives digits 12345, point 4. Zero gives digit 0, point 1.
  d.point = std::atoi(std::string(s.substr(e + 1)).c_str()) + 1;
  return d;
}

std::string Plain(const Digits& d) {
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // 0.00015 has digits 15 and point -3, so three zeros follow "0.".
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= n) {
    out += d.digits;
    // 1e6 has the single digit 1 and point 7, so six zeros are added.
    out.append(static_cast<size_t>(d.point - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<size_t>(d.point));
    out += '.';
    out += d.digits.substr(static_cast<size_t>(d.point));
  }
  return out;
}

std::string Exponent(const Digits& d, size_t minExpDigits) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  const int exp = d.point - 1;
  out += exp < 0 ? "e-" : "e+";
  std::string num = std::to_string(std::abs(exp));
  // Pads but never cuts: with a minimum of 2, exponent 5 becomes "05" and 300 stays.
  if (num.size() < minExpDigits) num.insert(0, minExpDigits - num.size(), '0');
  return out + num;
}

bool NonFinite(double v, std::string& out) {
  if (std::isnan(v)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(v)) {
    out = v > 0 ? "+Inf" : "-Inf";
    return true;
  }
  return false;
}

}  // namespace

std::string FormatFloatJson(double v) {
  std::string special;
  if (NonFinite(v, special)) return special;
  const double a = std::fabs(v);
  const Digits d = ShortestDigits(v);
  // Zero is below 1e-6 too and would come out as "0e+0" without the first test.
  if (a != 0 && (a < 1e-6 || a >= 1e21)) return Exponent(d, 1);
  return Plain(d);
}

std::string FormatFloatShort(double v) {
  std::string special;
  if (NonFinite(v, special)) return special;
  const Digits d = ShortestDigits(v);
  const int exp = d.point - 1;
  if (v != 0 && (exp < -4 || exp >= 6)) return Exponent(d, 2);
  return Plain(d);
}

std::string FormatFloatDecimal(double v) {
  std::string special;
  if (NonFinite(v, special)) return special;
  return Plain(ShortestDigits(v));
}

}  // namespace orvex::util
