// Compact JSON of a value as the evaluator holds it, in the layout of
// util::ToEscapeByte: keys in ascending byte order, HTML characters and
// control characters escaped, then every pair of backslashes halved. Long
// integers are written with their digits.
#pragma once

#include <cstddef>
#include <string>

#include "common/errors.h"
#include "jmespath/value.h"

namespace orvex::output {

// Fails only for a number that is not finite ("json: unsupported value: NaN").
// An expression reference is written as null. `expectedBytes`, the size the
// text is likely to reach (the answer's, for a part of it), is reserved
// first: a large text is then not copied as it grows (its untouched
// reserve costs no memory).
common::Result<std::string> EncodeValue(const jmespath::Value& value, std::size_t expectedBytes = 0);

}  // namespace orvex::output
