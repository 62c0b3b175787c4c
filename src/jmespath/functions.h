// The built-in functions: their signatures and implementations.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "jmespath/error.h"

namespace orvex::jmespath {

class Value;
class Evaluator;

// Accepted types of one parameter, as a bit set.
enum ArgType : std::uint16_t {
  kArgNull = 1 << 0,
  kArgBoolean = 1 << 1,
  kArgNumber = 1 << 2,
  kArgString = 1 << 3,
  kArgArray = 1 << 4,
  kArgObject = 1 << 5,
  kArgExpref = 1 << 6,
  kArgArrayOfNumbers = 1 << 7,  // an array whose elements are all numbers
  kArgArrayOfStrings = 1 << 8,  // an array whose elements are all strings
  kArgAny = kArgNull | kArgBoolean | kArgNumber | kArgString | kArgArray | kArgObject,
};

using FunctionImpl = std::expected<Value, Error> (*)(std::span<const Value> args,
                                                     const Evaluator& evaluator);

struct FunctionDef {
  std::string_view name;
  std::vector<std::uint16_t> params;  // ArgType sets, one per parameter
  bool variadic = false;              // the last parameter repeats (at least once)
  FunctionImpl impl = nullptr;
};

// The built-in named `name`, or null.
const FunctionDef* FindFunction(std::string_view name);

// An InvalidArity error when `count` arguments do not fit `def`.
std::optional<Error> CheckArity(const FunctionDef& def, std::size_t count);

// Runs `def` after checking every argument's type (InvalidType otherwise).
std::expected<Value, Error> CallFunction(const FunctionDef& def, std::span<const Value> args,
                                         const Evaluator& evaluator);

}  // namespace orvex::jmespath
