// Splits an expression into tokens.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "jmespath/error.h"
#include "jmespath/token.h"

namespace orvex::jmespath {

// The tokens of `expression`, ending with one Eof token. Quoted identifiers
// and raw strings arrive unescaped; a Literal token holds the JSON text
// between its backticks. Fails with UnknownCharacter, UnclosedQuote or
// InvalidLiteral.
std::expected<std::vector<Token>, Error> Tokenize(std::string_view expression);

// `text` with every byte that is not part of well-formed UTF-8 written as
// \xNN, so error reports stay printable and encodable.
std::string Printable(std::string_view text);

// A syntax error at `position`, its text prefixed with "SyntaxError: ".
Error MakeSyntaxError(ErrorKind kind, std::string message, std::size_t position,
                      TokenType found, std::optional<TokenType> expected = std::nullopt);

}  // namespace orvex::jmespath
