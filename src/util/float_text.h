// Numbers (doubles) as the shortest decimal text that reads back to the same
// double, in the three notations the client prints.
#pragma once

#include <string>

namespace orvex::util {

// JSON notation: plain decimal, or exponent form ("1e+21", "1.5e-7") when the
// magnitude is below 1e-6 (zero excluded) or at least 1e21.
// REQUIRES: v is finite.
std::string FormatFloatJson(double v);

// Value notation: exponent form with at least two exponent digits when the
// decimal exponent is below -4 or at least 6 ("1e+06", "1.234567e+06",
// "1e-05"), plain otherwise ("123456", "0.0001"). NaN gives "NaN", the
// infinities "+Inf" and "-Inf".
std::string FormatFloatShort(double v);

// Plain decimal notation, never an exponent ("1000000000000000000000", "0.5").
// NaN and the infinities as in FormatFloatShort.
std::string FormatFloatDecimal(double v);

}  // namespace orvex::util
