// Integers of any length as decimal text ("-"? digits, no leading zero):
// the exact sums that python's integers give, where 64 bits overflow.
#pragma once

#include <string>
#include <string_view>

#include "jmespath/value.h"

namespace orvex::jmespath {

// Whether `text` is such an integer.
bool IsIntegerText(std::string_view text);

// a + b. REQUIRES: IsIntegerText of both.
std::string AddIntegerTexts(std::string_view a, std::string_view b);

// The number `text` names: a 64-bit integer where it fits, otherwise a long
// integer that holds its digits. REQUIRES: IsIntegerText(text).
Value IntegerValue(std::string text);

}  // namespace orvex::jmespath
