// util::GetObject over a value as the evaluator holds it: the plain path
// walk (keys and [index] steps, no query language) that the output lookups
// fall back to, without a JSON copy of what it walks.
#pragma once

#include <optional>
#include <string_view>

#include "jmespath/value.h"

namespace orvex::output {

// The value at `path` in `value`, or nullopt when any step finds nothing, as
// util::GetObject finds it: a step on a list collects that key of every
// element that has it (lists inside lists too), "name[i]" takes element i
// of the member (a negative i counts from the end). Problems are traced
// with --debug.
std::optional<jmespath::Value> WalkPath(const jmespath::Value& value, std::string_view path, char sep);

}  // namespace orvex::output
