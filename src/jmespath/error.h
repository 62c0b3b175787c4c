// Failures of compiling or evaluating a query, as values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "jmespath/token.h"

namespace orvex::jmespath {

enum class ErrorKind {
  // Syntax errors: reported by Compile (and by Search, which compiles first).
  UnknownCharacter,  // a character that begins no token ("a#b", a full-width colon)
  UnclosedQuote,     // a quoted name, raw string or literal without its closing mark
  InvalidLiteral,    // a literal that is not JSON, a bad escape, a raw string that is no UTF-8
  UnexpectedToken,   // the grammar wants `expected` (or an expression) where `found` stands;
                     // also a number that is no 64-bit integer ("a[-]")
  ExpectedName,      // after '.', no identifier, '[', '{' or '*' but `found`
  TrailingToken,     // a whole expression followed by more tokens, the first being `found`
  UnknownFunction,   // a call of a function that does not exist
  InvalidArity,      // a call with too few or too many arguments
  InvalidValue,      // a slice step of 0
  TooDeep,           // nesting beyond kMaxDepth (the expression or a literal)
  // Evaluation errors: reported by Search.
  InvalidType,       // a function argument of the wrong type
};

// The deepest nesting of an expression (and of a literal inside it) that is
// compiled; deeper input is refused with ErrorKind::TooDeep instead of
// risking the stack.
inline constexpr int kMaxDepth = 256;

struct Error {
  ErrorKind kind = ErrorKind::UnexpectedToken;
  // The report, e.g. "SyntaxError: Expected tRbracket, received: tComma" or
  // "invalid-type: abs() expects argument 1 to be a number, received: string".
  std::string text;
  // Syntax errors: byte offset in the expression of the offending token.
  std::size_t position = 0;
  // Syntax errors: the offending token (Eof when the expression ended early).
  TokenType found = TokenType::Eof;
  // UnexpectedToken: the one token the grammar wanted; none when it wanted an
  // expression or one of several tokens.
  std::optional<TokenType> expected;

  // Reported by Compile: every kind but InvalidType.
  bool IsCompileError() const { return kind != ErrorKind::InvalidType; }
};

// Short stable name of a kind: "unknown-character", "unexpected-token",
// "invalid-type", ...
std::string_view KindName(ErrorKind kind);

// The syntax failures that callers tell apart to decide whether a name should
// be tried literally, or which hint to give. Classify checks them in the
// order listed and returns the first that applies.
enum class SyntaxCondition {
  None,              // none of the below (including every evaluation error)
  NumberToken,       // a number token where none is allowed: "a.0", "0a", "instance-ids"
  NameExpected,      // an identifier, '[' or '{' was expected: "a.", "a.]"
  CommaForRbracket,  // ']' expected, ',' found: "a[0,1]"
  UnknownCharacter,  // a character that begins no token: "a#b"
  TrailingRbracket,  // a ']' left after the whole expression: "a]"
  MissingRbracket,   // ']' expected where the expression ends: "a[0"
};

SyntaxCondition Classify(const Error& error);

}  // namespace orvex::jmespath
