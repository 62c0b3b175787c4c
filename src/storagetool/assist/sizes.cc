/*
 * Turns size texts into byte counts, and numbers into short texts with a unit. Parsing goes
 * through ParseInt, which tells a malformed text from one that is too large; ParseError words that
 * difference, while ParseDecimal drops it. The formatters choose the unit by integer comparison
 * and only then divide as doubles.
 */
#include "storagetool/assist/sizes.h"

#include <array>
#include <charconv>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "common/text.h"

namespace orvex::storagetool::assist {
namespace {

enum class ParseFault { None, Syntax, Range };

// Writes `out` only on success. All characters are checked before conversion, so an overlong
// number with a stray letter is a Syntax fault, not Range.
ParseFault ParseInt(std::string_view s, int64_t& out) {
  if (s.empty()) return ParseFault::Syntax;
  std::string_view digits = s;
  bool negative = false;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return ParseFault::Syntax;
  for (char c : digits) {
    if (c < '0' || c > '9') return ParseFault::Syntax;
  }
  uint64_t magnitude = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // The negative side reaches one further: -9223372036854775808 is valid, its positive counterpart
  // is not.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  // On overflow from_chars leaves `magnitude` at 0, so the error code has to be tested as well as
  // the limit.
  if (ec == std::errc::result_out_of_range || magnitude > limit) return ParseFault::Range;
  // Negating as unsigned keeps the smallest value, whose magnitude is 2^63, free of signed
  // overflow.
  out = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  return ParseFault::None;
}

common::CliErrorType ParseError(std::string_view text, ParseFault fault) {
  return common::CliErrorType{fmt::format("strconv.ParseInt: parsing \"{}\": {}", text,
                                          fault == ParseFault::Range ? "value out of range" : "invalid syntax")};
}

}  // namespace

std::optional<int64_t> ParseDecimal(std::string_view text) {
  int64_t v = 0;
  if (ParseInt(text, v) != ParseFault::None) return std::nullopt;
  return v;
}

common::Result<int64_t> TranslateToInt64(std::string_view textIn) {
  static constexpr std::array<std::pair<std::string_view, int64_t>, 4> kUnits{{
      {"KB", int64_t(1) << 10}, {"MB", int64_t(1) << 20}, {"GB", int64_t(1) << 30}, {"TB", int64_t(1) << 40}}};
  const std::string text = common::ToUpper(common::TrimSpace(textIn));
  // Two-letter units are tried before the bare "B"; otherwise "50MB" would be cut to "50M" and
  // refused.
  for (const auto& [unit, multiplier] : kUnits) {
    if (!text.ends_with(unit)) continue;
    // Any blank before the unit stays in `number`, so "5 GB" fails on "5 ".
    std::string_view number(text.data(), text.size() - unit.size());
    int64_t n = 0;
    if (ParseFault f = ParseInt(number, n); f != ParseFault::None) return common::Fail(ParseError(number, f));
    int64_t product = 0;
    // 8388608TB is 2^23 * 2^40 = 2^63, one past the largest value. This error quotes the whole
    // text, while the one above quotes the number without its unit.
    if (__builtin_mul_overflow(n, multiplier, &product)) return common::Fail(ParseError(text, ParseFault::Range));
    return product;
  }
  std::string_view number = text;
  // A lone "B" leaves an empty number, which is a Syntax fault.
  if (number.ends_with('B')) number.remove_suffix(1);
  int64_t n = 0;
  if (ParseFault f = ParseInt(number, n); f != ParseFault::None) return common::Fail(ParseError(number, f));
  return n;
}

// The unit is fixed before rounding, so 1048575 shows as "1024.00K" plus `unit`, not as 1.00M.
std::string NormalizeBytes(int64_t n, std::string_view unit) {
  if (n <= 0) return fmt::format("0{}", unit);
  const double d = static_cast<double>(n);
  if (n < (int64_t(1) << 10)) return fmt::format("{}{}", n, unit);
  if (n < (int64_t(1) << 20)) return fmt::format("{:.2f}K{}", d / 1024, unit);
  if (n < (int64_t(1) << 30)) return fmt::format("{:.2f}M{}", d / 1048576, unit);
  if (n >= (int64_t(1) << 40)) return fmt::format("{:.2f}T{}", d / 1099511627776.0, unit);
  return fmt::format("{:.2f}G{}", d / 1073741824.0, unit);
}

std::string ShownBytes(int64_t n, bool humanReadable) {
  if (humanReadable) return NormalizeBytes(n, "B");
  return n <= 0 ? "0B" : fmt::format("{}B", n);
}

// Bln is the largest step, so bigger counts just grow in front of it: 1099511627776 gives
// "1099.51Bln".
std::string NormalizeCount(int64_t n, std::string_view unit) {
  if (n <= 0) return fmt::format("0{}", unit);
  const double d = static_cast<double>(n);
  if (n < 1000) return fmt::format("{}{}", n, unit);
  if (n < 1000000) return fmt::format("{:.2f}K{}", d / 1000, unit);
  if (n > 999999999) return fmt::format("{:.2f}Bln{}", d / 1000000000, unit);
  return fmt::format("{:.2f}Mln{}", d / 1000000, unit);
}

}  // namespace orvex::storagetool::assist
