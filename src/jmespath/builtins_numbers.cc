#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "jmespath/builtins.h"
#include "jmespath/integer_text.h"

namespace orvex::jmespath::builtins {
namespace {

// An integral result where the double holds a whole number in range, so
// ceil(1.5) prints as 2 rather than 2.0.
Value WholeNumber(double d) {
  if (std::isfinite(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) {
    return Value::Own(static_cast<std::int64_t>(d));
  }
  return Value::Own(d);
}

template <class Round>
Outcome Rounded(Args args, Round round) {
  const Json& n = args[0].json();
  // An integer, long ones too, is its own floor and ceiling.
  if (!n.is_number_float() || !args[0].digits().empty()) return args[0];
  return WholeNumber(round(n.get<double>()));
}

// The sum as python's integers and floats give it: exact while the addends
// are integers (of any length), then in doubles from the first fraction on.
Value ExactSum(const Value& array) {
  std::int64_t whole = 0;
  std::string digits;  // the exact sum, once it leaves 64 bits
  std::optional<double> total;  // from the first fraction on
  for (std::size_t i = 0, n = array.size(); i < n; ++i) {
    const Value item = array.at(i);
    const Json& number = item.json();
    if (!total && number.is_number_float() && item.digits().empty()) {
      total = digits.empty() ? static_cast<double>(whole) : IntegerValue(digits).json().get<double>();
    }
    if (total) {
      *total += number.get<double>();
      continue;
    }
    const bool small = item.digits().empty() && !(number.is_number_unsigned() &&
                                                  number.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX));
    std::int64_t next = 0;
    if (digits.empty() && small && !__builtin_add_overflow(whole, number.get<std::int64_t>(), &next)) {
      whole = next;
      continue;
    }
    if (digits.empty()) digits = std::to_string(whole);
    const std::string addend = !item.digits().empty() ? std::string(item.digits())
                               : small                ? std::to_string(number.get<std::int64_t>())
                                                      : std::to_string(number.get<std::uint64_t>());
    digits = AddIntegerTexts(digits, addend);
  }
  if (total) return Value::Own(*total);
  return digits.empty() ? Value::Own(whole) : IntegerValue(std::move(digits));
}

}  // namespace

Outcome Abs(Args args, const Evaluator&) {
  if (const std::string_view digits = args[0].digits(); !digits.empty()) {
    return digits.starts_with('-') ? IntegerValue(std::string(digits.substr(1))) : args[0];
  }
  const Json& n = args[0].json();
  if (n.is_number_unsigned()) return args[0];
  if (n.is_number_integer()) {
    const auto v = n.get<std::int64_t>();
    if (v >= 0) return args[0];
    if (v == std::numeric_limits<std::int64_t>::min()) {
      return Value::Own(static_cast<std::uint64_t>(v));  // 2^63 fits unsigned
    }
    return Value::Own(-v);
  }
  return Value::Own(std::fabs(n.get<double>()));
}

Outcome Avg(Args args, const Evaluator&) {
  const Value& array = args[0];
  const std::size_t n = array.size();
  if (n == 0) return Value();
  // The sum's nearest double, divided: as python divides its sum.
  return Value::Own(ExactSum(array).json().get<double>() / static_cast<double>(n));
}

Outcome Ceil(Args args, const Evaluator&) {
  return Rounded(args, [](double d) { return std::ceil(d); });
}

Outcome Floor(Args args, const Evaluator&) {
  return Rounded(args, [](double d) { return std::floor(d); });
}

Outcome Sum(Args args, const Evaluator&) { return ExactSum(args[0]); }

Outcome ToNumber(Args args, const Evaluator&) {
  const Value& arg = args[0];
  if (arg.type() == Type::Number) return arg;
  if (arg.type() != Type::String) return Value();
  // An integer of any length keeps its exact value.
  const std::string_view text = arg.text();
  if (IsIntegerText(text)) return IntegerValue(std::string(text));
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_number()) return Value();
  return Value::Own(std::move(parsed));
}

}  // namespace orvex::jmespath::builtins
