/*
 * Adds decimal integers digit by digit, so sums are not limited to 64 bits. AddIntegerTexts strips
 * the signs and either adds the magnitudes or subtracts the smaller from the larger. IntegerValue
 * then turns the text into the narrowest form that holds it.
 */
#include "jmespath/integer_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>

namespace orvex::jmespath {
namespace {

// |a| >= |b| for magnitudes without sign.
bool NotSmaller(std::string_view a, std::string_view b) {
  // Without leading zeros the longer number is larger, so "1000" beats "999"; at equal length,
  // text order is numeric order.
  return a.size() != b.size() ? a.size() > b.size() : a >= b;
}

std::string AddMagnitudes(std::string_view a, std::string_view b) {
  std::string out;
  int carry = 0;
  // Digits are produced from the lowest up. A last carry adds one more round: 999 + 1 collects
  // "0001", which is then reversed.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
    int d = carry;
    if (i < a.size()) d += a[a.size() - 1 - i] - '0';
    if (i < b.size()) d += b[b.size() - 1 - i] - '0';
    out += static_cast<char>('0' + d % 10);
    carry = d / 10;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// a - b. REQUIRES: NotSmaller(a, b).
std::string SubtractMagnitudes(std::string_view a, std::string_view b) {
  std::string out;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int d = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
    // A negative digit borrows ten from the next place. 100 - 1 collects "990", whose trailing
    // zero is trimmed before reversing to "99".
    borrow = d < 0 ? 1 : 0;
    out += static_cast<char>('0' + d + 10 * borrow);
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

bool IsIntegerText(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  // Checked after the sign is removed, so "-" alone fails while "-0" passes.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string AddIntegerTexts(std::string_view a, std::string_view b) {
  const bool na = a.starts_with('-'), nb = b.starts_with('-');
  if (na) a.remove_prefix(1);
  if (nb) b.remove_prefix(1);
  if (na == nb) {
    std::string sum = AddMagnitudes(a, b);
    // Adding "-0" to itself gives "0", without a sign.
    return na && sum != "0" ? "-" + sum : sum;
  }
  // Opposite signs: the larger magnitude gives the sign.
  const bool aLarger = NotSmaller(a, b);
  std::string diff = aLarger ? SubtractMagnitudes(a, b) : SubtractMagnitudes(b, a);
  const bool negative = aLarger ? na : nb;
  return negative && diff != "0" ? "-" + diff : diff;
}

Value IntegerValue(std::string text) {
  const char* end = text.data() + text.size();
  // from_chars reads a value out of range to its end too, failing.
  if (std::int64_t i = 0; std::from_chars(text.data(), end, i).ec == std::errc()) return Value::Own(i);
  // Takes 9223372036854775808 up to 18446744073709551615. An unsigned read rejects a minus sign,
  // so integers below the signed range go on to the digits form.
  if (std::uint64_t u = 0; std::from_chars(text.data(), end, u).ec == std::errc()) return Value::Own(u);
  auto held = std::make_shared<const std::string>(std::move(text));
  return Value::Digits(*held, held);
}

}  // namespace orvex::jmespath
