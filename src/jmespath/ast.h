// The syntax tree a compiled expression evaluates.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jmespath/jmespath.h"
#include "jmespath/value.h"

namespace orvex::jmespath {

struct FunctionDef;

enum class NodeKind : std::uint8_t {
  Identity,           // @, and the implied right side of a projection
  Field,              // name
  Literal,            // `json` or 'raw'
  Subexpression,      // children[0].children[1]...: each runs on the result before it
  Index,              // [index] applied to the current value
  Slice,              // [start:stop:step] applied to the current value
  ListProjection,     // children[0] is the list, children[1] runs on each element
  ValueProjection,    // children[0] is the object, children[1] runs on each member value
  FilterProjection,   // children[0] list, children[1] condition, children[2] per element
  Flatten,            // children[0] flattened by one level
  MultiSelectList,    // [children...]
  MultiSelectHash,    // {keys[i]: children[i]}
  Or,
  And,
  Not,
  Comparison,         // children[0] op children[1]
  Pipe,               // children[1] runs on the result of children[0]
  Function,           // function(children...)
  ExpressionRef,      // &children[0]
};

enum class Comparator : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

struct Node {
  NodeKind kind = NodeKind::Identity;
  std::vector<std::unique_ptr<Node>> children;
  std::string name;                 // Field: the member name; Function: the function name
  std::vector<std::string> keys;    // MultiSelectHash
  Json literal;                     // Literal
  std::string literalText;          // Literal holding long integers: its text, read by longLiteral
  std::optional<Value> longLiteral; // Literal holding long integers: read in place, with their digits
  std::int64_t index = 0;           // Index
  std::optional<std::int64_t> start, stop, step;  // Slice
  Comparator op = Comparator::Eq;   // Comparison
  const FunctionDef* function = nullptr;           // Function, resolved at compile time
  int height = 1;                   // levels of nodes from here down, bounded by kMaxDepth
};

using NodePtr = std::unique_ptr<Node>;

}  // namespace orvex::jmespath
