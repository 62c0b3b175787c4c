// Numbers as plain decimal texts.
#pragma once

#include <string>

namespace orvex::model {

// The shortest plain decimal form that reads back as `v`, never with an
// exponent: 1, 2.5, 0.0000001, 1000000000000000000000.
std::string FormatFloatPlain(double v);

}  // namespace orvex::model
