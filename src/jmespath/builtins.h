// Implementations of the built-in functions. Each runs after CallFunction
// has checked the number and types of its arguments.
#pragma once

#include <expected>
#include <span>

#include "jmespath/error.h"
#include "jmespath/evaluator.h"
#include "jmespath/value.h"

namespace orvex::jmespath::builtins {

using Args = std::span<const Value>;
using Outcome = std::expected<Value, Error>;

// Numbers (builtins_numbers.cc).
Outcome Abs(Args args, const Evaluator&);
// An empty array gives null, which avoids a division by zero.
Outcome Avg(Args args, const Evaluator&);
Outcome Ceil(Args args, const Evaluator&);
Outcome Floor(Args args, const Evaluator&);
// Integers add up exactly at any length; the first fraction switches the rest to doubles. An empty
// array gives 0.
Outcome Sum(Args args, const Evaluator&);
// Text that is not a number gives null instead of an error, as does any other type.
Outcome ToNumber(Args args, const Evaluator&);

// Strings and types (builtins_strings.cc).
Outcome Contains(Args args, const Evaluator&);
Outcome EndsWith(Args args, const Evaluator&);
Outcome StartsWith(Args args, const Evaluator&);
Outcome Join(Args args, const Evaluator&);
Outcome Length(Args args, const Evaluator&);
Outcome Reverse(Args args, const Evaluator&);
Outcome ToString(Args args, const Evaluator&);
Outcome ToArray(Args args, const Evaluator&);
Outcome TypeOf(Args args, const Evaluator&);
Outcome NotNull(Args args, const Evaluator&);

// Arrays and objects (builtins_collections.cc).
Outcome Keys(Args args, const Evaluator&);
Outcome Values(Args args, const Evaluator&);
// A repeated key keeps its first place with its last value: {"a":1,"b":2} and {"a":3} give
// {"a":3,"b":2}.
Outcome Merge(Args args, const Evaluator&);
Outcome Map(Args args, const Evaluator&);
Outcome Sort(Args args, const Evaluator&);
// Elements with equal keys keep their original order.
Outcome SortBy(Args args, const Evaluator&);
Outcome Max(Args args, const Evaluator&);
Outcome Min(Args args, const Evaluator&);
// On a tie the earliest element wins, and an empty array gives null.
Outcome MaxBy(Args args, const Evaluator&);
Outcome MinBy(Args args, const Evaluator&);

}  // namespace orvex::jmespath::builtins
