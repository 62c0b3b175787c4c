// Walks a syntax tree over a value.
#pragma once

#include <expected>

#include "jmespath/ast.h"
#include "jmespath/error.h"
#include "jmespath/value.h"

namespace orvex::jmespath {

class Evaluator {
 public:
  // The result of `node` applied to `current`. Recursion follows the tree,
  // whose height the parser bounds. Fails only with InvalidType.
  std::expected<Value, Error> Eval(const Node& node, const Value& current) const;

 private:
  std::expected<Value, Error> Projection(const Node& node, const Value& current) const;
  std::expected<Value, Error> Filter(const Node& node, const Value& current) const;
  std::expected<Value, Error> Call(const Node& node, const Value& current) const;
};

// An InvalidType error with the text "invalid-type: <message>".
Error TypeError(std::string message);

}  // namespace orvex::jmespath
