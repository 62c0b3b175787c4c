/*
 * Maps an Error to the two forms a caller can print or branch on: a fixed name for its kind, and a
 * coarser SyntaxCondition worked out from kind, found and expected together. Neither function
 * reads the report text, so rewording a message changes no result here.
 */
#include "jmespath/error.h"

namespace orvex::jmespath {

std::string_view KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::UnknownCharacter: return "unknown-character";
    case ErrorKind::UnclosedQuote: return "unclosed-quote";
    case ErrorKind::InvalidLiteral: return "invalid-literal";
    case ErrorKind::UnexpectedToken: return "unexpected-token";
    case ErrorKind::ExpectedName: return "expected-name";
    case ErrorKind::TrailingToken: return "trailing-token";
    case ErrorKind::UnknownFunction: return "unknown-function";
    case ErrorKind::InvalidArity: return "invalid-arity";
    case ErrorKind::InvalidValue: return "invalid-value";
    case ErrorKind::TooDeep: return "too-deep";
    case ErrorKind::InvalidType: return "invalid-type";
  }
  // Reached only by a value that is no enumerator, since every kind returns from its case.
  return "unknown";
}

SyntaxCondition Classify(const Error& error) {
  const bool token_error = error.kind == ErrorKind::UnexpectedToken ||
                           error.kind == ErrorKind::ExpectedName ||
                           error.kind == ErrorKind::TrailingToken;
  // Has to come before the ExpectedName test: "a.0" is ExpectedName with a Number found, and must
  // give NumberToken rather than NameExpected.
  if (token_error && error.found == TokenType::Number) return SyntaxCondition::NumberToken;
  if (error.kind == ErrorKind::ExpectedName) return SyntaxCondition::NameExpected;
  // An empty expected compares unequal to Rbracket, so errors that wanted an expression do not
  // count as a missing bracket.
  const bool wanted_rbracket =
      error.kind == ErrorKind::UnexpectedToken && error.expected == TokenType::Rbracket;
  if (wanted_rbracket && error.found == TokenType::Comma) return SyntaxCondition::CommaForRbracket;
  if (error.kind == ErrorKind::UnknownCharacter) return SyntaxCondition::UnknownCharacter;
  if (error.kind == ErrorKind::TrailingToken && error.found == TokenType::Rbracket) {
    return SyntaxCondition::TrailingRbracket;
  }
  if (wanted_rbracket && error.found == TokenType::Eof) return SyntaxCondition::MissingRbracket;
  return SyntaxCondition::None;
}

}  // namespace orvex::jmespath
