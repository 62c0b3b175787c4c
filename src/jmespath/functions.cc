/*
 * Finds functions by name and checks calls against a table of signatures before running them.
 * FindFunction yields a definition, CheckArity judges the number of arguments, and CallFunction
 * checks their types and then calls the implementation. A wrong count is a compile error while
 * types are known only during evaluation, which is why CallFunction does not check the count
 * itself.
 */
#include "jmespath/functions.h"

#include <array>

#include <fmt/format.h>

#include "jmespath/builtins.h"
#include "jmespath/evaluator.h"
#include "jmespath/value.h"

namespace orvex::jmespath {
namespace {

namespace b = builtins;

// Stands for whole arrays, not single values: an array of numbers or an array of strings. A mixed
// [1, "a"] satisfies neither bit.
constexpr std::uint16_t kNumberOrString = kArgArrayOfNumbers | kArgArrayOfStrings;

// Each row gives the name, one type mask per parameter, whether the last parameter may repeat, and
// the implementation. The table is static and const because FindFunction hands out pointers into
// it.
const std::vector<FunctionDef>& Table() {
  static const std::vector<FunctionDef> table = {
      {"abs", {kArgNumber}, false, b::Abs},
      {"avg", {kArgArrayOfNumbers}, false, b::Avg},
      {"ceil", {kArgNumber}, false, b::Ceil},
      {"contains", {kArgArray | kArgString, kArgAny}, false, b::Contains},
      {"ends_with", {kArgString, kArgString}, false, b::EndsWith},
      {"floor", {kArgNumber}, false, b::Floor},
      {"join", {kArgString, kArgArrayOfStrings}, false, b::Join},
      {"keys", {kArgObject}, false, b::Keys},
      {"length", {kArgString | kArgArray | kArgObject}, false, b::Length},
      {"map", {kArgExpref, kArgArray}, false, b::Map},
      {"max", {kNumberOrString}, false, b::Max},
      {"max_by", {kArgArray, kArgExpref}, false, b::MaxBy},
      {"merge", {kArgObject}, true, b::Merge},
      {"min", {kNumberOrString}, false, b::Min},
      {"min_by", {kArgArray, kArgExpref}, false, b::MinBy},
      {"not_null", {kArgAny}, true, b::NotNull},
      {"reverse", {kArgString | kArgArray}, false, b::Reverse},
      {"sort", {kNumberOrString}, false, b::Sort},
      {"sort_by", {kArgArray, kArgExpref}, false, b::SortBy},
      {"starts_with", {kArgString, kArgString}, false, b::StartsWith},
      {"sum", {kArgArrayOfNumbers}, false, b::Sum},
      {"to_array", {kArgAny}, false, b::ToArray},
      {"to_number", {kArgAny}, false, b::ToNumber},
      {"to_string", {kArgAny}, false, b::ToString},
      {"type", {kArgAny}, false, b::TypeOf},
      {"values", {kArgObject}, false, b::Values},
  };
  return table;
}

// True for an empty array, so [] is accepted both as an array of numbers and as an array of
// strings.
bool AllOfType(const Value& array, Type type) {
  for (std::size_t i = 0, n = array.size(); i < n; ++i) {
    if (array.at(i).type() != type) return false;
  }
  return true;
}

bool Accepts(std::uint16_t mask, const Value& value) {
  const Type t = value.type();
  // Indexed by the numeric value of Type, so the order here has to follow that enum.
  static constexpr std::array<std::uint16_t, 7> kBit = {
      kArgNull, kArgBoolean, kArgNumber, kArgString, kArgArray, kArgObject, kArgExpref};
  if (mask & kBit[static_cast<std::size_t>(t)]) return true;
  // Elements are scanned only when the mask lacks the plain array bit, which would already have
  // accepted the value.
  if (t != Type::Array) return false;
  return ((mask & kArgArrayOfNumbers) && AllOfType(value, Type::Number)) ||
         ((mask & kArgArrayOfStrings) && AllOfType(value, Type::String));
}

std::string Describe(std::uint16_t mask) {
  // Needs every bit of kArgAny, so a mask with just some of them is still spelled out, such as "a
  // string or an array".
  if ((mask & kArgAny) == kArgAny) return "any value";
  static constexpr std::pair<std::uint16_t, std::string_view> kNames[] = {
      {kArgNull, "null"},
      {kArgBoolean, "a boolean"},
      {kArgNumber, "a number"},
      {kArgString, "a string"},
      {kArgArray, "an array"},
      {kArgObject, "an object"},
      {kArgExpref, "an expression reference (&...)"},
      {kArgArrayOfNumbers, "an array of numbers"},
      {kArgArrayOfStrings, "an array of strings"},
  };
  std::string out;
  for (const auto& [bit, name] : kNames) {
    if (!(mask & bit)) continue;
    if (!out.empty()) out += " or ";
    out += name;
  }
  return out;
}

}  // namespace

// The match is exact and case-sensitive; an unknown name gives nullptr, which the caller has to
// test.
const FunctionDef* FindFunction(std::string_view name) {
  for (const auto& def : Table()) {
    if (def.name == name) return &def;
  }
  return nullptr;
}

std::optional<Error> CheckArity(const FunctionDef& def, std::size_t count) {
  const std::size_t wanted = def.params.size();
  // For a variadic function the listed parameters are the minimum: merge() lists one, so 0
  // arguments fail and 1 or more pass.
  if (def.variadic ? count >= wanted : count == wanted) return std::nullopt;
  Error e;
  e.kind = ErrorKind::InvalidArity;
  e.text = fmt::format("invalid-arity: {}() takes {}{} argument{} but received {}", def.name,
                       def.variadic ? "at least " : "", wanted, wanted == 1 ? "" : "s", count);
  return e;
}

std::expected<Value, Error> CallFunction(const FunctionDef& def, std::span<const Value> args,
                                         const Evaluator& evaluator) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Extra variadic arguments reuse the last mask: for the second argument of merge(), min(1, 0)
    // picks mask 0. The parameter list must not be empty, since size() - 1 would wrap around.
    const std::uint16_t mask = def.params[std::min(i, def.params.size() - 1)];
    if (Accepts(mask, args[i])) continue;
    return std::unexpected(TypeError(fmt::format("{}() expects argument {} to be {}, received: {}",
                                                 def.name, i + 1, Describe(mask),
                                                 TypeName(args[i].type()))));
  }
  // Reached only when all arguments fit their masks, so an implementation can rely on those types.
  return def.impl(args, evaluator);
}

}  // namespace orvex::jmespath
