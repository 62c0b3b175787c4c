/*
 * Splits an expression into tokens from left to right. Run skips white space and calls Next, which
 * picks the token type from the first character and moves pos_ past the lexeme; quoted forms go
 * through FindClose to locate their end first. The first error ends the run, and a successful list
 * ends with Eof. Positions are byte offsets into the expression, while token texts are copies that
 * do not depend on it.
 */
#include "jmespath/lexer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/text.h"

namespace orvex::jmespath {
namespace {

// ASCII only; a name with other letters, such as é, has to be written in double quotes.
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view in) : in_(in) {}

  std::expected<std::vector<Token>, Error> Run() {
    std::vector<Token> out;
    while (true) {
      while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\t' ||
                                   in_[pos_] == '\n' || in_[pos_] == '\r')) {
        ++pos_;
      }
      if (pos_ >= in_.size()) break;
      auto token = Next();
      if (!token) return std::unexpected(std::move(token.error()));
      out.push_back(std::move(*token));
    }
    out.push_back(Token{TokenType::Eof, "", in_.size()});
    return out;
  }

 private:
  std::expected<Token, Error> Next() {
    const std::size_t start = pos_;
    const char c = in_[pos_];
    // start was taken before pos_ moves, so the token records where it begins.
    auto simple = [&](TokenType type, std::size_t len) {
      pos_ += len;
      return Token{type, std::string(in_.substr(start, len)), start};
    };
    auto peek_is = [&](char next) { return pos_ + 1 < in_.size() && in_[pos_ + 1] == next; };

    // Digits may continue a name but not start one: a1 is one token, while 1a gives a number and
    // then a name.
    if (IsIdentStart(c)) {
      std::size_t end = pos_ + 1;
      while (end < in_.size() && IsIdentChar(in_[end])) ++end;
      return simple(TokenType::UnquotedIdentifier, end - pos_);
    }
    // The minus sign belongs to the number, so [-1] gives three tokens. The digits stay as text,
    // with no range check here.
    if (IsDigit(c) || c == '-') {
      std::size_t end = pos_ + 1;
      while (end < in_.size() && IsDigit(in_[end])) ++end;
      return simple(TokenType::Number, end - pos_);
    }
    switch (c) {
      case '.': return simple(TokenType::Dot, 1);
      case '*': return simple(TokenType::Star, 1);
      case ']': return simple(TokenType::Rbracket, 1);
      case '{': return simple(TokenType::Lbrace, 1);
      case '}': return simple(TokenType::Rbrace, 1);
      case '(': return simple(TokenType::Lparen, 1);
      case ')': return simple(TokenType::Rparen, 1);
      case ',': return simple(TokenType::Comma, 1);
      case ':': return simple(TokenType::Colon, 1);
      case '@': return simple(TokenType::Current, 1);
      // The two-character forms are tried first and must be adjacent: [] is one Flatten token,
      // while [ ] gives a left and a right bracket.
      case '[':
        if (peek_is(']')) return simple(TokenType::Flatten, 2);
        if (peek_is('?')) return simple(TokenType::Filter, 2);
        return simple(TokenType::Lbracket, 1);
      case '|': return peek_is('|') ? simple(TokenType::Or, 2) : simple(TokenType::Pipe, 1);
      case '&': return peek_is('&') ? simple(TokenType::And, 2) : simple(TokenType::Expref, 1);
      case '!': return peek_is('=') ? simple(TokenType::Ne, 2) : simple(TokenType::Not, 1);
      case '<': return peek_is('=') ? simple(TokenType::Le, 2) : simple(TokenType::Lt, 1);
      case '>': return peek_is('=') ? simple(TokenType::Ge, 2) : simple(TokenType::Gt, 1);
      case '=':
        // A single = is no token, so it leaves the switch for the unknown character error below.
        if (peek_is('=')) return simple(TokenType::Eq, 2);
        break;
      case '"': return QuotedIdentifier();
      case '\'': return Delimited('\'', TokenType::RawString);
      case '`': return Delimited('`', TokenType::Literal);
      default: break;
    }
    // Takes the whole multi-byte character into the message, so that é is not cut in half. The
    // length is 0 for a byte that starts no valid sequence; the minimum of 1 still reports that
    // byte, which Printable escapes.
    const std::size_t len = std::max<std::size_t>(common::Utf8SequenceLength(in_, pos_), 1);
    return std::unexpected(MakeSyntaxError(
        ErrorKind::UnknownCharacter,
        fmt::format("Unknown char: '{}'", Printable(in_.substr(pos_, len))), start,
        TokenType::Eof));
  }

  // Position just past the closing `quote`, skipping backslash escapes; npos
  // when the expression ends first.
  std::size_t FindClose(char quote) const {
    for (std::size_t i = pos_ + 1; i < in_.size(); ++i) {
      // The character after a backslash is skipped whatever it is, so \' does not close a raw
      // string, but in \\' the quote does. A backslash at the very end moves i past the input and
      // gives npos.
      if (in_[i] == '\\') {
        ++i;
      } else if (in_[i] == quote) {
        return i + 1;
      }
    }
    return std::string_view::npos;
  }

  std::expected<Token, Error> Unclosed(char quote) const {
    // pos_ still points at the opening quote, because callers move it only once the whole token is
    // accepted.
    return std::unexpected(MakeSyntaxError(
        ErrorKind::UnclosedQuote, fmt::format("Unclosed delimiter: {}", quote), pos_,
        TokenType::Eof));
  }

  // "..." holds a JSON string: decode it with the JSON reader.
  std::expected<Token, Error> QuotedIdentifier() {
    const std::size_t start = pos_;
    const std::size_t end = FindClose('"');
    if (end == std::string_view::npos) return Unclosed('"');
    const std::string_view lexeme = in_.substr(start, end - start);
    // With exceptions off, malformed JSON comes back as a discarded value, which is not a string,
    // so the one check below catches it.
    auto parsed = nlohmann::json::parse(lexeme, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_string()) {
      return std::unexpected(MakeSyntaxError(
          ErrorKind::InvalidLiteral, fmt::format("Invalid quoted identifier: {}", Printable(lexeme)), start,
          TokenType::QuotedIdentifier));
    }
    pos_ = end;
    return Token{TokenType::QuotedIdentifier, parsed.get<std::string>(), start};
  }

  // 'raw' and `literal`: the only escape is a backslash before the delimiter.
  std::expected<Token, Error> Delimited(char quote, TokenType type) {
    const std::size_t start = pos_;
    const std::size_t end = FindClose(quote);
    if (end == std::string_view::npos) return Unclosed(quote);
    // Leaves out both delimiters; '' spans two characters and gives an empty body.
    const std::string_view body = in_.substr(start + 1, end - start - 2);
    std::string text;
    text.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      // Other backslashes stay in the text: a\'b in a raw string becomes a'b, but a\nb keeps its
      // backslash. A literal's text is still JSON source at this point, not a decoded value.
      if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == quote) {
        text += quote;
        ++i;
      } else {
        text += body[i];
      }
    }
    // Raw strings need their own check; quoted identifiers have already passed the JSON reader,
    // which rejects malformed UTF-8.
    if (type == TokenType::RawString && !common::IsUtf8(text)) {
      return std::unexpected(MakeSyntaxError(ErrorKind::InvalidLiteral,
                                             "Invalid UTF-8 in a raw string", start,
                                             TokenType::RawString));
    }
    pos_ = end;
    return Token{type, std::move(text), start};
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

Error MakeSyntaxError(ErrorKind kind, std::string message, std::size_t position,
                      TokenType found, std::optional<TokenType> expected) {
  Error e;
  e.kind = kind;
  // The prefix is added here, so callers pass the bare message.
  e.text = "SyntaxError: " + message;
  e.position = position;
  e.found = found;
  e.expected = expected;
  return e;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = common::Utf8SequenceLength(text, i);
    // Valid sequences are copied whole. A byte that starts none is written as an escape, so a lone
    // 0xFF becomes the four characters \xFF, and reading resumes at the next byte.
    if (len == 0) {
      out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.append(text, i, len);
      i += len;
    }
  }
  return out;
}

std::expected<std::vector<Token>, Error> Tokenize(std::string_view expression) {
  return Lexer(expression).Run();
}

}  // namespace orvex::jmespath
