// The compact JSON text of an evaluation's value, as to_string writes it.
#pragma once

#include <string>

#include "jmespath/value.h"

namespace orvex::jmespath {

// Members in their order, no blanks, long integers with the digits they
// were written with, other numbers and strings as the JSON library writes
// them (invalid UTF-8 replaced). An expression reference is written as null.
std::string CompactJson(const Value& value);

}  // namespace orvex::jmespath
