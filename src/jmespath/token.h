// Tokens of the query language, shared by the lexer, the parser and the
// error reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::jmespath {

enum class TokenType {
  Eof,
  UnquotedIdentifier,  // foo
  QuotedIdentifier,    // "foo"
  Number,              // -12 (a lone '-' also lexes as a number, which no rule accepts)
  Literal,             // `json`
  RawString,           // 'text'
  Dot,                 // .
  Star,                // *
  Flatten,             // []
  Filter,              // [?
  Lbracket,            // [
  Rbracket,            // ]
  Lbrace,              // {
  Rbrace,              // }
  Lparen,              // (
  Rparen,              // )
  Comma,               // ,
  Colon,               // :
  Pipe,                // |
  Or,                  // ||
  And,                 // &&
  Not,                 // !
  Eq,                  // ==
  Ne,                  // !=
  Lt,                  // <
  Le,                  // <=
  Gt,                  // >
  Ge,                  // >=
  Current,             // @
  Expref,              // &
};

// The name used in error reports: "tRbracket", "tNumber", "tEOF", ...
std::string_view TokenName(TokenType type);

// How tightly a token binds its left operand in the precedence parser; 0
// for tokens that never continue an expression.
int BindingPower(TokenType type);

struct Token {
  TokenType type = TokenType::Eof;
  std::string text;          // identifier or string after unescaping; number digits; literal source
  std::size_t position = 0;  // byte offset of the token in the expression
};

}  // namespace orvex::jmespath
