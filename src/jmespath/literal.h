// Decoding of backtick literals.
#pragma once

#include <optional>
#include <string_view>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {

// The JSON value of a literal's text. Text that is no JSON reads as a
// string (leading blanks dropped), as older expressions wrote `running` for
// `"running"`; nullopt when that fails too.
std::optional<Json> DecodeLiteral(std::string_view text);

// The deepest bracket nesting of a JSON text, strings skipped: checked
// before the JSON reader builds (and later code walks) the value recursively.
int JsonNesting(std::string_view text);

}  // namespace orvex::jmespath
