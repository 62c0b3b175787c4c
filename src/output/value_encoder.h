// Compact JSON of a value as the evaluator holds it, in the layout of
// util::ToEscapeByte: keys in ascending byte order, HTML characters and
// control characters escaped, then every pair of backslashes halved. Long
// integers are written with their digits.
#pragma once

#include <string>

#include "common/errors.h"
#include "jmespath/value.h"

namespace orvex::output {

// Fails only for a number that is not finite ("json: unsupported value: NaN").
// An expression reference is written as null.
common::Result<std::string> EncodeValue(const jmespath::Value& value);

}  // namespace orvex::output
