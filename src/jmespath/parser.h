// Top-down operator-precedence parser from tokens to the syntax tree.
#pragma once

#include <expected>
#include <string_view>

#include "jmespath/ast.h"
#include "jmespath/error.h"

namespace orvex::jmespath {

// The tree of `expression`, its functions resolved and their arity checked.
// Fails with a syntax error, UnknownFunction, InvalidArity, InvalidValue (a
// slice step of 0) or TooDeep.
std::expected<NodePtr, Error> Parse(std::string_view expression);

}  // namespace orvex::jmespath
