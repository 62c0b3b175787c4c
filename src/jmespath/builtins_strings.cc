/*
 * Implements the string and type functions over Value, taking text as string views and building a
 * new Value only where the result differs from an argument. Length and Reverse treat text as UTF-8
 * and share one test for bytes inside a character, while searches and prefix or suffix checks
 * compare plain bytes.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "jmespath/builtins.h"
#include "jmespath/value_text.h"

namespace orvex::jmespath::builtins {
namespace {

std::string_view Str(const Value& v) { return v.text(); }

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so the top two bits
// identify them.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Outcome Contains(Args args, const Evaluator&) {
  const Value& subject = args[0];
  const Value& search = args[1];
  if (subject.type() == Type::String) {
    // A search value that is not a string gives false here, not an error; an empty string is found
    // in any text.
    return Value::Own(search.type() == Type::String &&
                      Str(subject).find(Str(search)) != std::string_view::npos);
  }
  for (std::size_t i = 0, n = subject.size(); i < n; ++i) {
    if (Equal(subject.at(i), search)) return Value::Own(true);
  }
  return Value::Own(false);
}

Outcome EndsWith(Args args, const Evaluator&) {
  return Value::Own(Str(args[0]).ends_with(Str(args[1])));
}

Outcome StartsWith(Args args, const Evaluator&) {
  return Value::Own(Str(args[0]).starts_with(Str(args[1])));
}

Outcome Join(Args args, const Evaluator&) {
  const std::string_view glue = Str(args[0]);
  const Value& parts = args[1];
  std::string out;
  for (std::size_t i = 0, n = parts.size(); i < n; ++i) {
    if (i != 0) out += glue;
    out += Str(parts.at(i));
  }
  return Value::Own(std::move(out));
}

Outcome Length(Args args, const Evaluator&) {
  const Value& arg = args[0];
  if (arg.type() != Type::String) return Value::Own(arg.size());
  // Characters, not bytes.
  const std::string_view s = Str(arg);
  // Counting the bytes that start a character gives the length: "é" is C3 A9, of which only C3
  // counts, so the result is 1.
  return Value::Own(static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); })));
}

Outcome Reverse(Args args, const Evaluator&) {
  const Value& arg = args[0];
  if (arg.type() == Type::Array) {
    Value::Items out;
    out.reserve(arg.size());
    for (std::size_t i = arg.size(); i > 0; --i) out.push_back(arg.at(i - 1));
    return Value::List(std::move(out));
  }
  // Reverse whole UTF-8 sequences, not their bytes.
  const std::string_view s = Str(arg);
  std::string out;
  out.reserve(s.size());
  std::size_t end = s.size();
  // Works from the back, one character at a time. For "aé" (61 C3 A9) end is 3 and start steps
  // back from 2 to 1, so C3 A9 is copied first, then 61.
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && IsContinuation(s[start])) --start;
    out.append(s, start, end - start);
    end = start;
  }
  return Value::Own(std::move(out));
}

Outcome ToString(Args args, const Evaluator&) {
  const Value& arg = args[0];
  // Returned as it is, since writing it as JSON would add quotes and escapes.
  if (arg.type() == Type::String) return arg;
  // Long integers as written, alone or inside a list or object.
  return Value::Own(CompactJson(arg));
}

Outcome ToArray(Args args, const Evaluator&) {
  if (args[0].type() == Type::Array) return args[0];
  return Value::List({args[0]});
}

Outcome TypeOf(Args args, const Evaluator&) {
  // The type's numeric value is the index, so this order must match the enumerators of Type.
  // Static storage keeps the names alive for the borrowed result.
  static const Json kNames[] = {"null", "boolean", "number", "string", "array", "object", "expref"};
  return Value::Borrow(kNames[static_cast<std::size_t>(args[0].type())]);
}

Outcome NotNull(Args args, const Evaluator&) {
  for (const Value& arg : args) {
    if (!arg.is_null()) return arg;
  }
  return Value();
}

}  // namespace orvex::jmespath::builtins
