/*
 * Pins down how failing queries are reported: kind, exact text, byte position and the stage at
 * which the failure appears. Syntax rows must fail in Compile, while evaluation rows must compile
 * and then fail when searched against their document. ByReportText derives a condition from the
 * text alone and is compared with Classify, which uses the error's fields, so a message and its
 * fields cannot drift apart unnoticed for the rows listed. The tests share no state, and the order
 * of rows does not matter.
 */
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {
namespace {

// How a caller that only sees the report text tells the conditions apart;
// it must agree with Classify.
SyntaxCondition ByReportText(const std::string& text) {
  // Plain substring search: a phrase may stand anywhere in the report, including in a part echoed
  // from the query.
  auto has = [&](const char* part) { return text.find(part) != std::string::npos; };
  // Tested first, as in Classify. The report for "a.0" holds both the "Expected identifier,
  // lbracket, or lbrace" phrase and "tNumber"; with the next test ahead of this one it would give
  // NameExpected instead of NumberToken.
  if (has("tNumber")) return SyntaxCondition::NumberToken;
  if (has("Expected identifier, lbracket, or lbrace")) return SyntaxCondition::NameExpected;
  // The received token is part of the phrase because "a[0,1]", "a[0" and "a[1 2]" all report
  // "Expected tRbracket". The last never gets this far, as its tNumber has matched above.
  if (has("Expected tRbracket, received: tComma")) return SyntaxCondition::CommaForRbracket;
  if (has("SyntaxError: Unknown char:")) return SyntaxCondition::UnknownCharacter;
  // Other left-over tokens share this phrase up to the colon, so the token name must be included.
  // "instance-ids" has the same beginning but ends in tNumber.
  if (has("Unexpected token at the end of the expression: tRbracket")) {
    return SyntaxCondition::TrailingRbracket;
  }
  if (has("Expected tRbracket, received: tEOF")) return SyntaxCondition::MissingRbracket;
  return SyntaxCondition::None;
}

// One expression that must not compile, with what its Error has to hold. The condition is checked
// twice, once against Classify and once against ByReportText, so it must be right for both the
// fields and the text.
struct SyntaxCase {
  std::string expression;
  ErrorKind kind;
  SyntaxCondition condition;
  std::string text;
};

// Covers each syntax condition, and many failures that belong to none. The NumberToken rows show
// how varied the causes are: in "instance-ids" the name "instance" is already a whole expression
// and '-' begins a number token, so the kind is TrailingToken, while "a[99999999999999999999]" is
// UnexpectedToken because the value exceeds the 64-bit maximum of 9223372036854775807.
TEST(ErrorsTest, SyntaxErrorsAreClassified) {
  using K = ErrorKind;
  using C = SyntaxCondition;
  // The full-width colon is written as two adjacent literals because a hex escape takes every hex
  // digit that follows: "\x9Ab" would be read as one escape. The raw string rows use two kinds of
  // bad UTF-8: \xC3 needs a continuation byte and gets '(', and \xED\xA0\x80 encodes a surrogate.
  const SyntaxCase cases[] = {
      {"a[0,1]", K::UnexpectedToken, C::CommaForRbracket,
       "SyntaxError: Expected tRbracket, received: tComma"},
      {"a[*,b]", K::UnexpectedToken, C::CommaForRbracket,
       "SyntaxError: Expected tRbracket, received: tComma"},
      {"a\xEF\xBC\x9A" "b", K::UnknownCharacter, C::UnknownCharacter,
       "SyntaxError: Unknown char: '\xEF\xBC\x9A'"},
      {"a = b", K::UnknownCharacter, C::UnknownCharacter, "SyntaxError: Unknown char: '='"},
      {"a]", K::TrailingToken, C::TrailingRbracket,
       "SyntaxError: Unexpected token at the end of the expression: tRbracket"},
      {"a[0]]", K::TrailingToken, C::TrailingRbracket,
       "SyntaxError: Unexpected token at the end of the expression: tRbracket"},
      {"a[0", K::UnexpectedToken, C::MissingRbracket,
       "SyntaxError: Expected tRbracket, received: tEOF"},
      {"[a, b", K::UnexpectedToken, C::MissingRbracket,
       "SyntaxError: Expected tRbracket, received: tEOF"},
      {"a[?b", K::UnexpectedToken, C::MissingRbracket,
       "SyntaxError: Expected tRbracket, received: tEOF"},
      {"a.0", K::ExpectedName, C::NumberToken,
       "SyntaxError: Expected identifier, lbracket, or lbrace, received: tNumber"},
      {"a.", K::ExpectedName, C::NameExpected,
       "SyntaxError: Expected identifier, lbracket, or lbrace, received: tEOF"},
      {"a.]", K::ExpectedName, C::NameExpected,
       "SyntaxError: Expected identifier, lbracket, or lbrace, received: tRbracket"},
      {"0a", K::UnexpectedToken, C::NumberToken,
       "SyntaxError: Expected an expression, received: tNumber"},
      {"instance-ids", K::TrailingToken, C::NumberToken,
       "SyntaxError: Unexpected token at the end of the expression: tNumber"},
      {"instance-ids[1]", K::TrailingToken, C::NumberToken,
       "SyntaxError: Unexpected token at the end of the expression: tNumber"},
      {"a[1 2]", K::UnexpectedToken, C::NumberToken,
       "SyntaxError: Expected tRbracket, received: tNumber"},
      {"a[-]", K::UnexpectedToken, C::NumberToken,
       "SyntaxError: Invalid number '-', received: tNumber"},
      {"a[99999999999999999999]", K::UnexpectedToken, C::NumberToken,
       "SyntaxError: Invalid number '99999999999999999999', received: tNumber"},
      {"a[", K::UnexpectedToken, C::None, "SyntaxError: Expected tStar, received: tEOF"},
      {"a[b]", K::UnexpectedToken, C::None,
       "SyntaxError: Expected tStar, received: tUnquotedIdentifier"},
      {"{a: b", K::UnexpectedToken, C::None, "SyntaxError: Expected tRbrace, received: tEOF"},
      {"{a}", K::UnexpectedToken, C::None, "SyntaxError: Expected tColon, received: tRbrace"},
      {"{}", K::UnexpectedToken, C::None, "SyntaxError: Expected a key name, received: tRbrace"},
      {"a ||", K::UnexpectedToken, C::None, "SyntaxError: Expected an expression, received: tEOF"},
      {"", K::UnexpectedToken, C::None, "SyntaxError: Expected an expression, received: tEOF"},
      {"length(a,)", K::UnexpectedToken, C::None,
       "SyntaxError: Expected an expression, received: tRparen"},
      {"length(a b)", K::UnexpectedToken, C::None,
       "SyntaxError: Expected tRparen, received: tUnquotedIdentifier"},
      {"@(a)", K::UnexpectedToken, C::None, "SyntaxError: Invalid function name, received: tLparen"},
      {"\"length\"(a)", K::UnexpectedToken, C::None,
       "SyntaxError: Quoted identifiers cannot name a function, received: tLparen"},
      {"a[*]*", K::UnexpectedToken, C::None,
       "SyntaxError: Unexpected token after a projection: tStar"},
      {"a{b}", K::UnexpectedToken, C::None, "SyntaxError: Unexpected token: tLbrace"},
      {"\"abc", K::UnclosedQuote, C::None, "SyntaxError: Unclosed delimiter: \""},
      {"'abc\\'", K::UnclosedQuote, C::None, "SyntaxError: Unclosed delimiter: '"},
      {"`[1]", K::UnclosedQuote, C::None, "SyntaxError: Unclosed delimiter: `"},
      {"\"a\\qb\"", K::InvalidLiteral, C::None, "SyntaxError: Invalid quoted identifier: \"a\\qb\""},
      {"`\"a`", K::InvalidLiteral, C::None, "SyntaxError: Invalid literal: `\"a`"},
      {"'\xC3('", K::InvalidLiteral, C::None, "SyntaxError: Invalid UTF-8 in a raw string"},
      {"'\xED\xA0\x80'", K::InvalidLiteral, C::None, "SyntaxError: Invalid UTF-8 in a raw string"},
      // Bytes that are no UTF-8 are echoed escaped.
      {"\"\xC0\xAF\"", K::InvalidLiteral, C::None,
       "SyntaxError: Invalid quoted identifier: \"\\xC0\\xAF\""},
      {"a\xFF", K::UnknownCharacter, C::UnknownCharacter, "SyntaxError: Unknown char: '\\xFF'"},
      {"`\xFE`", K::InvalidLiteral, C::None, "SyntaxError: Invalid literal: `\\xFE`"},
      {"nosuch(@)", K::UnknownFunction, C::None, "unknown-function: Unknown function: nosuch()"},
      {"abs(@, @)", K::InvalidArity, C::None, "invalid-arity: abs() takes 1 argument but received 2"},
      {"sort_by(@)", K::InvalidArity, C::None,
       "invalid-arity: sort_by() takes 2 arguments but received 1"},
      {"merge()", K::InvalidArity, C::None,
       "invalid-arity: merge() takes at least 1 argument but received 0"},
      {"not_null()", K::InvalidArity, C::None,
       "invalid-arity: not_null() takes at least 1 argument but received 0"},
      {"[::0]", K::InvalidValue, C::None, "invalid-value: A slice step cannot be 0"},
  };
  for (const auto& c : cases) {
    auto compiled = Compile(c.expression);
    // Ends the test on an unexpected success, because error() may only be read from a result that
    // holds no value.
    ASSERT_FALSE(compiled.has_value()) << c.expression;
    const Error& e = compiled.error();
    EXPECT_EQ(e.kind, c.kind) << c.expression << ": " << e.text;
    EXPECT_EQ(Classify(e), c.condition) << c.expression << ": " << e.text;
    EXPECT_EQ(ByReportText(e.text), c.condition) << c.expression << ": " << e.text;
    // Compares the whole text, so a changed word or quote fails here even if ByReportText still
    // finds its phrase.
    EXPECT_EQ(e.text, c.text) << c.expression;
    EXPECT_TRUE(e.IsCompileError()) << c.expression;
    // Search reports the same failure.
    auto searched = Search(c.expression, Json::object());
    // An empty object is enough as the document, since the expression fails to compile before any
    // value is looked at.
    ASSERT_FALSE(searched.has_value()) << c.expression;
    EXPECT_EQ(searched.error().text, c.text) << c.expression;
  }
}

// Positions count bytes from 0 and include blanks: in "foo.  7" the name takes 0 to 2, the dot 3
// and the blanks 4 and 5, so the number stands at 6. For input that ends early the position is the
// length, as in "a[0" with 3.
TEST(ErrorsTest, SyntaxErrorsPointAtTheOffendingToken) {
  const struct {
    const char* expression;
    std::size_t position;
    // Eof does not always mean that the input ended. For "ab#" the position is that of the '#',
    // which begins no token, and found is Eof all the same.
    TokenType found;
  } cases[] = {
      {"ab#", 2, TokenType::Eof}, {"a]", 1, TokenType::Rbracket},
      {"a[0", 3, TokenType::Eof}, {"a[0,1]", 3, TokenType::Comma},
      {"foo.  7", 6, TokenType::Number}, {"a || 0", 5, TokenType::Number},
  };
  for (const auto& c : cases) {
    auto compiled = Compile(c.expression);
    ASSERT_FALSE(compiled.has_value()) << c.expression;
    EXPECT_EQ(compiled.error().position, c.position) << c.expression;
    EXPECT_EQ(compiled.error().found, c.found) << c.expression;
  }
}

// Checks both sides of the depth limit: constructs repeated past kMaxDepth must fail with TooDeep,
// and long but flat or moderately nested input must still compile. The first half matters because
// Eval recurses along the tree and relies on its height being bounded.
TEST(ErrorsTest, DeepNestingIsRefusedBeforeItCanExhaustTheStack) {
  // With kMaxDepth at 256 this is 266, so a row still exceeds the limit if a construct is counted
  // a few levels differently.
  const int n = kMaxDepth + 10;
  // Concatenates its parts, each a text repeated a number of times.
  auto build = [](std::initializer_list<std::pair<const char*, int>> parts) {
    // For example, {"(", 3}, {"a", 1}, {")", 3} gives "(((a)))".
    std::string out;
    for (const auto& [text, times] : parts) {
      for (int i = 0; i < times; ++i) out += text;
    }
    return out;
  };
  // Each row nests through a different construct, so a depth check missing from one of them shows
  // up. The "||" and "[]" rows have nothing to close: merely repeating the operator counts as
  // nesting. The backquoted row nests inside a literal, which has to obey the limit too.
  const std::string refused[] = {
      build({{"(", n}, {"a", 1}, {")", n}}),
      build({{"[", n}, {"a", 1}, {"]", n}}),
      build({{"!", n}, {"a", 1}}),
      build({{"a", 1}, {" || b", n}}),
      build({{"a", 1}, {"[]", n}}),
      build({{"`", 1}, {"[", n}, {"]", n}, {"`", 1}}),
      build({{"{a: ", n}, {"b", 1}, {"}", n}}),
      build({{"abs(", n}, {"@", 1}, {")", n}}),
  };
  for (const auto& expression : refused) {
    auto compiled = Compile(expression);
    // Shows just the first 16 characters, enough to recognise the row without printing hundreds of
    // repeated ones.
    ASSERT_FALSE(compiled.has_value()) << expression.substr(0, 16);
    // Only the kind is compared, so the wording of a TooDeep report is left open.
    EXPECT_EQ(compiled.error().kind, ErrorKind::TooDeep) << expression.substr(0, 16);
  }
  // Names and indexes chain flat, however long; moderate nesting is fine.
  const std::string accepted[] = {
      build({{"a", 1}, {".b", 10 * n}}),
      build({{"a", 1}, {"[0]", 10 * n}}),
      build({{"(", 100}, {"a", 1}, {")", 100}}),
      build({{"`", 1}, {"[", 100}, {"]", 100}, {"`", 1}}),
  };
  // The ".b" row repeats 2660 times, far beyond the limit, and must still pass. Eval runs the
  // children of a Subexpression in a loop, so a chain held in that list adds no height to the
  // tree.
  for (const auto& expression : accepted) {
    EXPECT_TRUE(Compile(expression).has_value()) << expression.substr(0, 16);
  }
}

// Failures that depend on the values met while searching. The rows fix which argument is blamed,
// counted from 1, and what is named as received: a wrong element inside an array is reported as
// "array" by sum() and join(), but by its own type in sort_by() and max_by().
TEST(ErrorsTest, EvaluationErrors) {
  const struct {
    const char* expression;
    // Parsed with Json::parse for each row, so it must be valid JSON, even where the expression
    // ignores it.
    const char* document;
    const char* text;
  } cases[] = {
      {"abs(a)", R"({"a": "x"})",
       "invalid-type: abs() expects argument 1 to be a number, received: string"},
      {"missing.length(@)", "{}",
       "invalid-type: length() expects argument 1 to be a string or an array or an object, "
       "received: null"},
      {"sort(@)", R"([1, "a"])",
       "invalid-type: sort() expects argument 1 to be an array of numbers or an array of "
       "strings, received: array"},
      {"sum(@)", "[1, true]",
       "invalid-type: sum() expects argument 1 to be an array of numbers, received: array"},
      {"join(',', @)", "[1]",
       "invalid-type: join() expects argument 2 to be an array of strings, received: array"},
      {"sort_by(@, &a)", R"([{"a": 1}, {"a": "x"}])",
       "invalid-type: sort_by() expects the expression to give a number for every element, "
       "received: string"},
      {"sort_by(@, &a)", R"([{"a": true}])",
       "invalid-type: sort_by() expects the expression to give a number or a string for every "
       "element, received: boolean"},
      {"max_by(@, &a)", R"([{"a": "x"}, {"a": 1}])",
       "invalid-type: max_by() expects the expression to give a string for every element, "
       "received: number"},
      {"min_by(@, &a)", R"([{"b": 1}])",
       "invalid-type: min_by() expects the expression to give a number or a string for every "
       "element, received: null"},
      {"merge(a, b)", R"({"a": {}, "b": 1})",
       "invalid-type: merge() expects argument 2 to be an object, received: number"},
      {"map(a, @)", "[]",
       "invalid-type: map() expects argument 1 to be an expression reference (&...), "
       "received: null"},
      {"type(&a)", "{}",
       "invalid-type: type() expects argument 1 to be any value, received: expref"},
      {"&a", "{}",
       "invalid-type: an expression reference (&...) can only be a function argument"},
      {"[?abs(a) > `1`]", R"([{"a": -2}, {"a": "x"}])",
       "invalid-type: abs() expects argument 1 to be a number, received: string"},
      {"contains(`1`, `1`)", "{}",
       "invalid-type: contains() expects argument 1 to be a string or an array, received: number"},
  };
  // Some rows fail only part of the way through. In "[?abs(a) > `1`]" the first element passes, as
  // abs(-2) is 2, and the second then stops the whole search with its string; no partial list is
  // returned. In the mixed sort_by() row the first key is a number, so the later string is
  // refused.
  for (const auto& c : cases) {
    auto compiled = Compile(c.expression);
    // Argument types are not judged at compile time. Even a lone "&a" must compile and fail only
    // when evaluated.
    ASSERT_TRUE(compiled.has_value()) << c.expression << ": " << compiled.error().text;
    auto result = compiled->Search(Json::parse(c.document));
    ASSERT_FALSE(result.has_value()) << c.expression;
    EXPECT_EQ(result.error().kind, ErrorKind::InvalidType) << c.expression;
    EXPECT_EQ(result.error().text, c.text) << c.expression;
    // InvalidType meets none of the tests in Classify, whatever found and expected hold.
    EXPECT_EQ(Classify(result.error()), SyntaxCondition::None) << c.expression;
    // Guards the wording of evaluation messages: they name types as "number" or "string", and a
    // token name such as "tNumber" in one of them would make a text-based caller take it for a
    // syntax error.
    EXPECT_EQ(ByReportText(result.error().text), SyntaxCondition::None) << c.expression;
    EXPECT_FALSE(result.error().IsCompileError()) << c.expression;
  }
}

}  // namespace
}  // namespace orvex::jmespath
