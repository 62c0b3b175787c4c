/*
 * Maps token types to their error-report names and to the strengths that steer precedence parsing.
 * Both functions are plain switches over TokenType that share no state, so a new token type has to
 * be considered in each of them separately.
 */
#include "jmespath/token.h"

namespace orvex::jmespath {

std::string_view TokenName(TokenType type) {
  switch (type) {
    case TokenType::Eof: return "tEOF";
    case TokenType::UnquotedIdentifier: return "tUnquotedIdentifier";
    case TokenType::QuotedIdentifier: return "tQuotedIdentifier";
    case TokenType::Number: return "tNumber";
    case TokenType::Literal: return "tLiteral";
    case TokenType::RawString: return "tRawString";
    case TokenType::Dot: return "tDot";
    case TokenType::Star: return "tStar";
    case TokenType::Flatten: return "tFlatten";
    case TokenType::Filter: return "tFilter";
    case TokenType::Lbracket: return "tLbracket";
    case TokenType::Rbracket: return "tRbracket";
    case TokenType::Lbrace: return "tLbrace";
    case TokenType::Rbrace: return "tRbrace";
    case TokenType::Lparen: return "tLparen";
    case TokenType::Rparen: return "tRparen";
    case TokenType::Comma: return "tComma";
    case TokenType::Colon: return "tColon";
    case TokenType::Pipe: return "tPipe";
    case TokenType::Or: return "tOr";
    case TokenType::And: return "tAnd";
    case TokenType::Not: return "tNot";
    case TokenType::Eq: return "tEq";
    case TokenType::Ne: return "tNe";
    case TokenType::Lt: return "tLt";
    case TokenType::Le: return "tLe";
    case TokenType::Gt: return "tGt";
    case TokenType::Ge: return "tGe";
    case TokenType::Current: return "tCurrent";
    case TokenType::Expref: return "tExpref";
  }
  // Reached only for a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new type lacks a name.
  return "tUnknown";
}

// A larger number groups first: in a || b && c, And (3) beats Or (2), giving a || (b && c).
int BindingPower(TokenType t) {
  switch (t) {
    case TokenType::Pipe: return 1;
    case TokenType::Or: return 2;
    case TokenType::And: return 3;
    // All six comparisons share one level, so none of them groups ahead of another.
    case TokenType::Eq:
    case TokenType::Ne:
    case TokenType::Lt:
    case TokenType::Le:
    case TokenType::Gt:
    case TokenType::Ge: return 5;
    case TokenType::Flatten: return 9;
    case TokenType::Star: return 20;
    case TokenType::Filter: return 21;
    case TokenType::Dot: return 40;
    case TokenType::Not: return 45;
    case TokenType::Lbrace: return 50;
    case TokenType::Lbracket: return 55;
    case TokenType::Lparen: return 60;
    // Zero is below every listed power, so closing brackets, Comma, Colon and Eof cannot outbind
    // an operator.
    default: return 0;
  }
}

}  // namespace orvex::jmespath
