/*
 * Turns an expression's tokens into a syntax tree by precedence climbing, checking nesting,
 * function names and argument counts on the way. Expression drives it: Nud reads what a token
 * begins, then Led wraps the tree so far in each stronger operator that follows. Both call
 * Expression again for their operands, and ProjectionRhs decides how much of what follows applies
 * per element. The parsing methods share one position in the token list and leave it just past
 * what they read. The first error ends the parse and is handed up through the JP_ macros.
 */
#include "jmespath/parser.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "jmespath/functions.h"
#include "jmespath/document.h"
#include "jmespath/lexer.h"
#include "jmespath/literal.h"
#include "jmespath/try.h"

namespace orvex::jmespath {
namespace {

// Whether `text` holds 19 digits in a row: the least an integer beyond 64
// bits is written with (-9223372036854775809).
bool HasLongDigitRun(std::string_view text) {
  std::size_t run = 0;
  for (char c : text) {
    // Digits in strings and fractions count as well, so a hit says only that such an integer may
    // be there.
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run >= 19) return true;
  }
  return false;
}

using Parsed = std::expected<NodePtr, Error>;

// Tokens binding weaker than this end the right side of a projection.
constexpr int kProjectionStop = 10;

// Led also uses this as its test for a comparison: nullopt sends the token on to the switch there.
std::optional<Comparator> ComparatorOf(TokenType t) {
  switch (t) {
    case TokenType::Eq: return Comparator::Eq;
    case TokenType::Ne: return Comparator::Ne;
    case TokenType::Lt: return Comparator::Lt;
    case TokenType::Le: return Comparator::Le;
    case TokenType::Gt: return Comparator::Gt;
    case TokenType::Ge: return Comparator::Ge;
    default: return std::nullopt;
  }
}

class Parser {
 public:
  // `tokens` must end with Eof, as Tokenize leaves it: Current reads tokens_[pos_] without a
  // check.
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  Parsed ParseAll() {
    JP_ASSIGN(root, Expression(0));
    // Expression(0) returns at the first token whose binding power is not above 0, so anything but
    // Eof here is leftover input.
    if (Current().type != TokenType::Eof) {
      return Fail(ErrorKind::TrailingToken,
                  fmt::format("Unexpected token at the end of the expression: {}",
                              TokenName(Current().type)));
    }
    return root;
  }

 private:
  const Token& Current() const { return tokens_[pos_]; }
  const Token& Peek(std::size_t ahead) const {
    // Looking past the end gives the last token, Eof.
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  void Advance() {
    // Stays on the last token, so Current is valid however often this is called.
    if (pos_ + 1 < tokens_.size()) ++pos_;
  }

  // A syntax error at the current token.
  std::unexpected<Error> Fail(ErrorKind kind, std::string message,
                              std::optional<TokenType> expected = std::nullopt) const {
    return FailAt(Current(), kind, std::move(message), expected);
  }

  // For a token already consumed: Nud and Led get theirs after Expression has moved past it, when
  // Current() would name the wrong place.
  static std::unexpected<Error> FailAt(const Token& at, ErrorKind kind, std::string message,
                                       std::optional<TokenType> expected = std::nullopt) {
    return std::unexpected(
        MakeSyntaxError(kind, std::move(message), at.position, at.type, expected));
  }

  std::unexpected<Error> FailExpected(TokenType wanted) const {
    return Fail(ErrorKind::UnexpectedToken,
                fmt::format("Expected {}, received: {}", TokenName(wanted),
                            TokenName(Current().type)),
                wanted);
  }

  std::expected<void, Error> Expect(TokenType wanted) {
    if (Current().type != wanted) return FailExpected(wanted);
    Advance();
    return {};
  }

  // Bounds the tree, where depth_ bounds the recursion of the parser. Both are needed: `a | b | c`
  // grows one level per pipe in Expression's loop without any deeper recursion.
  std::expected<void, Error> CheckHeight(const Node& node) const {
    if (node.height <= kMaxDepth) return {};
    return Fail(ErrorKind::TooDeep,
                fmt::format("The expression is nested more than {} levels deep", kMaxDepth));
  }

  Parsed Make(NodeKind kind, std::vector<NodePtr> children = {}) const {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    // One more than the tallest child; a node without children keeps its default height. This must
    // run before the children are moved away.
    for (const auto& child : children) node->height = std::max(node->height, child->height + 1);
    node->children = std::move(children);
    JP_CHECK(CheckHeight(*node));
    return node;
  }

  template <class... Children>
  Parsed Make(NodeKind kind, NodePtr first, Children... rest) const {
    // Moved in one by one, since a braced list would copy the pointers.
    std::vector<NodePtr> children;
    children.push_back(std::move(first));
    (children.push_back(std::move(rest)), ...);
    return Make(kind, std::move(children));
  }

  Parsed Identity() const { return Make(NodeKind::Identity); }

  // Adds `child` to the end of a subexpression chain, keeping the chain flat.
  Parsed Chain(NodePtr left, NodePtr child) const {
    // `a.b.c` first becomes Subexpression[a, b], then c is appended to give [a, b, c], so a long
    // path does not add a level per name.
    if (left->kind != NodeKind::Subexpression) {
      return Make(NodeKind::Subexpression, std::move(left), std::move(child));
    }
    // The append bypasses Make, so the height has to be updated and checked here.
    left->height = std::max(left->height, child->height + 1);
    left->children.push_back(std::move(child));
    JP_CHECK(CheckHeight(*left));
    return left;
  }

  // Reads one operand and every following operator that binds tighter than `rbp`. For `a || b &&
  // c`, the right side of || is read with the power of Or; && is stronger, so b && c is joined
  // before || gets it.
  Parsed Expression(int rbp) {
    if (++depth_ > kMaxDepth) {
      return Fail(ErrorKind::TooDeep,
                  fmt::format("The expression is nested more than {} levels deep", kMaxDepth));
    }
    const Token token = Current();
    Advance();
    JP_ASSIGN(left, Nud(token));
    // The strict comparison groups equal operators to the left: `a | b | c` gives Pipe(Pipe(a, b),
    // c).
    while (rbp < BindingPower(Current().type)) {
      const Token op = Current();
      Advance();
      JP_ASSIGN(next, Led(op, std::move(left)));
      left = std::move(next);
    }
    // Reached only on success; after an error the count no longer matters, as the whole parse
    // ends.
    --depth_;
    return left;
  }

  // Parses what `token` begins when nothing stands to its left. It is already consumed, so
  // Current() is the token after it.
  Parsed Nud(const Token& token) {
    switch (token.type) {
      case TokenType::Literal: return LiteralNode(token);
      case TokenType::RawString: {
        JP_ASSIGN(node, Make(NodeKind::Literal));
        // Stored as a string without decoding: '1' stays text, while `1` between backticks is a
        // number.
        node->literal = token.text;
        return node;
      }
      case TokenType::QuotedIdentifier:
        // Must be caught here: the Field node made below no longer tells whether its name was
        // quoted, and FunctionCall would accept it.
        if (Current().type == TokenType::Lparen) {
          return Fail(ErrorKind::UnexpectedToken,
                      "Quoted identifiers cannot name a function, received: tLparen");
        }
        [[fallthrough]];
      case TokenType::UnquotedIdentifier: {
        JP_ASSIGN(node, Make(NodeKind::Field));
        node->name = token.text;
        return node;
      }
      case TokenType::Star: {
        JP_ASSIGN(left, Identity());
        JP_ASSIGN(right, Current().type == TokenType::Rbracket
                             ? Identity()
                             : ProjectionRhs(BindingPower(TokenType::Star)));
        return Make(NodeKind::ValueProjection, std::move(left), std::move(right));
      }
      case TokenType::Filter: {
        JP_ASSIGN(left, Identity());
        return FilterLed(std::move(left));
      }
      case TokenType::Lbrace: return MultiSelectHash();
      case TokenType::Lparen: {
        // Parentheses leave no node but do end a projection: in `(a[*]).b` the right side stops at
        // ')', so .b applies to the whole list, not to each element.
        JP_ASSIGN(inner, Expression(0));
        JP_CHECK(Expect(TokenType::Rparen));
        return inner;
      }
      case TokenType::Flatten: {
        JP_ASSIGN(left, Identity());
        return FlattenLed(std::move(left));
      }
      case TokenType::Not: {
        // Only stronger operators join the operand, so `!a && b` negates a alone.
        JP_ASSIGN(operand, Expression(BindingPower(TokenType::Not)));
        return Make(NodeKind::Not, std::move(operand));
      }
      case TokenType::Lbracket:
        if (Current().type == TokenType::Number || Current().type == TokenType::Colon) {
          JP_ASSIGN(selector, IndexOrSlice());
          // An index picks one value, so a following `.a` is left to Led; a slice gives a list,
          // and what follows is applied to each element.
          if (selector->kind == NodeKind::Index) return selector;
          JP_ASSIGN(rhs, ProjectionRhs(BindingPower(TokenType::Star)));
          return Make(NodeKind::ListProjection, std::move(selector), std::move(rhs));
        }
        // The second token decides: `[*]` is a projection, while `[*, a]` is a multi-select list
        // whose first item is a star.
        if (Current().type == TokenType::Star && Peek(1).type == TokenType::Rbracket) {
          Advance();
          Advance();
          JP_ASSIGN(left, Identity());
          JP_ASSIGN(rhs, ProjectionRhs(BindingPower(TokenType::Star)));
          return Make(NodeKind::ListProjection, std::move(left), std::move(rhs));
        }
        return MultiSelectList();
      case TokenType::Current: return Identity();
      case TokenType::Expref: {
        JP_ASSIGN(target, Expression(BindingPower(TokenType::Expref)));
        return Make(NodeKind::ExpressionRef, std::move(target));
      }
      default: break;
    }
    return FailAt(token, ErrorKind::UnexpectedToken,
                fmt::format("Expected an expression, received: {}", TokenName(token.type)));
  }

  // Extends `left`, which it takes over, with the already consumed `op`; Expression replaces its
  // own tree with the result.
  Parsed Led(const Token& op, NodePtr left) {
    if (auto cmp = ComparatorOf(op.type)) {
      JP_ASSIGN(right, Expression(BindingPower(op.type)));
      JP_ASSIGN(node, Make(NodeKind::Comparison, std::move(left), std::move(right)));
      node->op = *cmp;
      return node;
    }
    switch (op.type) {
      case TokenType::Dot: {
        // Taken before DotRhs, which accepts a star too, so that `left` becomes the source of the
        // projection instead of a chain member.
        if (Current().type == TokenType::Star) {
          Advance();
          JP_ASSIGN(rhs, ProjectionRhs(BindingPower(TokenType::Dot)));
          return Make(NodeKind::ValueProjection, std::move(left), std::move(rhs));
        }
        JP_ASSIGN(right, DotRhs(BindingPower(TokenType::Dot)));
        return Chain(std::move(left), std::move(right));
      }
      case TokenType::Pipe:
      case TokenType::Or:
      case TokenType::And: {
        JP_ASSIGN(right, Expression(BindingPower(op.type)));
        const NodeKind kind = op.type == TokenType::Pipe ? NodeKind::Pipe
                              : op.type == TokenType::Or ? NodeKind::Or
                                                         : NodeKind::And;
        return Make(kind, std::move(left), std::move(right));
      }
      case TokenType::Lparen: return FunctionCall(op, std::move(left));
      case TokenType::Filter: return FilterLed(std::move(left));
      case TokenType::Flatten: return FlattenLed(std::move(left));
      case TokenType::Lbracket: {
        if (Current().type == TokenType::Number || Current().type == TokenType::Colon) {
          JP_ASSIGN(selector, IndexOrSlice());
          if (selector->kind == NodeKind::Index) return Chain(std::move(left), std::move(selector));
          // The slice joins the chain before the right side is read: `a[1:3].b` becomes
          // ListProjection(Subexpression[a, slice], b).
          JP_ASSIGN(sliced, Chain(std::move(left), std::move(selector)));
          JP_ASSIGN(rhs, ProjectionRhs(BindingPower(TokenType::Star)));
          return Make(NodeKind::ListProjection, std::move(sliced), std::move(rhs));
        }
        // After a value only an index, a slice or `[*]` may stand in brackets; a multi-select list
        // needs a dot, so `a[b]` fails here and `a.[b]` does not.
        JP_CHECK(Expect(TokenType::Star));
        JP_CHECK(Expect(TokenType::Rbracket));
        JP_ASSIGN(rhs, ProjectionRhs(BindingPower(TokenType::Star)));
        return Make(NodeKind::ListProjection, std::move(left), std::move(rhs));
      }
      default: break;
    }
    return FailAt(op, ErrorKind::UnexpectedToken,
                  fmt::format("Unexpected token: {}", TokenName(op.type)));
  }

  Parsed LiteralNode(const Token& token) {
    // Has to come before DecodeLiteral, whose JSON reader recurses once per level.
    if (JsonNesting(token.text) > kMaxDepth) {
      return FailAt(token, ErrorKind::TooDeep,
                    fmt::format("A literal is nested more than {} levels deep", kMaxDepth));
    }
    auto value = DecodeLiteral(token.text);
    if (!value) {
      return FailAt(token, ErrorKind::InvalidLiteral,
                    fmt::format("Invalid literal: `{}`", Printable(token.text)));
    }
    JP_ASSIGN(node, Make(NodeKind::Literal));
    // The library reads an integer beyond 64 bits as its nearest double: a
    // literal that may hold one is also read in place, keeping its digits.
    if (HasLongDigitRun(token.text)) {
      // Copied into the node before it is read, because the document refers to this string and the
      // token does not outlive the parse. If the text is no document, longLiteral stays unset and
      // `literal` alone holds the value.
      node->literalText = token.text;
      if (auto doc = ParseDocument(node->literalText, kMaxDepth)) node->longLiteral = RootOf(doc);
    }
    node->literal = std::move(*value);
    return node;
  }

  // After '.': an identifier, a function call, '*', a multi-select list or hash.
  Parsed DotRhs(int rbp) {
    switch (Current().type) {
      case TokenType::UnquotedIdentifier:
      case TokenType::QuotedIdentifier:
      // Left unconsumed, as Expression reads its own first token; the multi-select methods start
      // after their bracket, so those cases advance first. `rbp` matters only here.
      case TokenType::Star: return Expression(rbp);
      case TokenType::Lbracket: Advance(); return MultiSelectList();
      case TokenType::Lbrace: Advance(); return MultiSelectHash();
      default:
        return Fail(ErrorKind::ExpectedName,
                    fmt::format("Expected identifier, lbracket, or lbrace, received: {}",
                                TokenName(Current().type)));
    }
  }

  // What a projection applies to each element: nothing (identity) when the
  // next token ends it, else '[...]', '[?...]' or '.rhs'.
  Parsed ProjectionRhs(int rbp) {
    const TokenType t = Current().type;
    // A pipe is such a token: in `a[*].b | [0]` the projection ends before it, and [0] picks from
    // the finished list.
    if (BindingPower(t) < kProjectionStop) return Identity();
    // The bracket is read by Nud with identity as its source, so in `a[*][0]` the index applies to
    // each element.
    if (t == TokenType::Lbracket || t == TokenType::Filter) return Expression(rbp);
    if (t == TokenType::Dot) {
      Advance();
      return DotRhs(rbp);
    }
    return Fail(ErrorKind::UnexpectedToken,
                fmt::format("Unexpected token after a projection: {}", TokenName(t)));
  }

  Parsed FilterLed(NodePtr left) {
    JP_ASSIGN(condition, Expression(0));
    JP_CHECK(Expect(TokenType::Rbracket));
    // In `a[?x][]` the flatten must take the filter's whole result, so it is left for the loop in
    // Expression.
    JP_ASSIGN(rhs, Current().type == TokenType::Flatten
                       ? Identity()
                       : ProjectionRhs(BindingPower(TokenType::Filter)));
    return Make(NodeKind::FilterProjection, std::move(left), std::move(condition), std::move(rhs));
  }

  Parsed FlattenLed(NodePtr left) {
    // `a[].b` becomes ListProjection(Flatten(a), b): the list is flattened first, then b is read
    // from each element.
    JP_ASSIGN(flat, Make(NodeKind::Flatten, std::move(left)));
    JP_ASSIGN(rhs, ProjectionRhs(BindingPower(TokenType::Flatten)));
    return Make(NodeKind::ListProjection, std::move(flat), std::move(rhs));
  }

  std::expected<std::int64_t, Error> Integer() {
    const std::string& text = Current().text;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole token must be a number that fits 64 bits: 9223372036854775808 is out of range and
    // fails instead of wrapping.
    if (ec != std::errc() || end != text.data() + text.size()) {
      return Fail(ErrorKind::UnexpectedToken,
                  fmt::format("Invalid number '{}', received: tNumber", text));
    }
    Advance();
    return value;
  }

  // After '[' when a number or ':' follows: [n] or [start:stop:step].
  Parsed IndexOrSlice() {
    // Start, stop and step, picked by the number of colons seen. `[1::2]` fills parts[0] and
    // parts[2] and leaves the stop empty; a third colon or a second number in one place is
    // refused.
    std::optional<std::int64_t> parts[3];
    int colons = 0;
    while (Current().type != TokenType::Rbracket) {
      if (Current().type == TokenType::Colon && colons < 2) {
        ++colons;
        Advance();
      } else if (Current().type == TokenType::Number && !parts[colons]) {
        JP_ASSIGN(n, Integer());
        parts[colons] = n;
      } else {
        return FailExpected(TokenType::Rbracket);
      }
    }
    Advance();
    if (colons == 0) {
      JP_ASSIGN(node, Make(NodeKind::Index));
      // Set for certain: callers come here only before a number or a colon, and without a colon
      // the loop must have read a number.
      node->index = *parts[0];
      return node;
    }
    // An empty optional does not equal 0, so `[::]` passes and only a written 0 is refused.
    if (parts[2] == 0) {
      // The closing bracket was just consumed, so the token before pos_ gives its position.
      Error e = MakeSyntaxError(ErrorKind::InvalidValue, "", tokens_[pos_ - 1].position,
                                TokenType::Rbracket);
      // Replaces the text to leave out the "SyntaxError: " prefix.
      e.text = "invalid-value: A slice step cannot be 0";
      return std::unexpected(std::move(e));
    }
    JP_ASSIGN(node, Make(NodeKind::Slice));
    node->start = parts[0];
    node->stop = parts[1];
    node->step = parts[2];
    return node;
  }

  // After '[': expressions separated by ',' up to ']'.
  Parsed MultiSelectList() {
    std::vector<NodePtr> items;
    while (true) {
      // An item is required after '[' and after each comma, so `[a,]` fails on the bracket.
      JP_ASSIGN(item, Expression(0));
      items.push_back(std::move(item));
      if (Current().type == TokenType::Comma) {
        Advance();
        continue;
      }
      JP_CHECK(Expect(TokenType::Rbracket));
      return Make(NodeKind::MultiSelectList, std::move(items));
    }
  }

  // After '{': key: expression pairs separated by ',' up to '}'.
  Parsed MultiSelectHash() {
    std::vector<NodePtr> values;
    // keys[i] belongs to values[i]. A repeated key is kept as a pair of its own.
    std::vector<std::string> keys;
    while (true) {
      const TokenType t = Current().type;
      if (t != TokenType::UnquotedIdentifier && t != TokenType::QuotedIdentifier) {
        return Fail(ErrorKind::UnexpectedToken,
                    fmt::format("Expected a key name, received: {}", TokenName(t)));
      }
      keys.push_back(Current().text);
      Advance();
      JP_CHECK(Expect(TokenType::Colon));
      JP_ASSIGN(value, Expression(0));
      values.push_back(std::move(value));
      if (Current().type == TokenType::Comma) {
        Advance();
        continue;
      }
      JP_CHECK(Expect(TokenType::Rbrace));
      JP_ASSIGN(node, Make(NodeKind::MultiSelectHash, std::move(values)));
      node->keys = std::move(keys);
      return node;
    }
  }

  // After name '(': the arguments up to ')', then the function is resolved.
  Parsed FunctionCall(const Token& paren, NodePtr callee) {
    // A call is recognised only at its '(': the name was already parsed as a Field, and any other
    // node, as in `a[0](b)`, cannot be called.
    if (callee->kind != NodeKind::Field) {
      return FailAt(paren, ErrorKind::UnexpectedToken, "Invalid function name, received: tLparen");
    }
    std::vector<NodePtr> args;
    if (Current().type != TokenType::Rparen) {
      while (true) {
        JP_ASSIGN(arg, Expression(0));
        args.push_back(std::move(arg));
        if (Current().type != TokenType::Comma) break;
        Advance();
      }
    }
    JP_CHECK(Expect(TokenType::Rparen));
    // Looked up after the arguments, so a syntax error inside them is reported before an unknown
    // name.
    const FunctionDef* def = FindFunction(callee->name);
    if (def == nullptr) {
      Error e = MakeSyntaxError(ErrorKind::UnknownFunction, "", paren.position,
                                TokenType::Lparen);
      e.text = fmt::format("unknown-function: Unknown function: {}()", callee->name);
      return std::unexpected(std::move(e));
    }
    if (auto arity = CheckArity(*def, args.size())) {
      // CheckArity is not given the place of the call, so it is filled in here.
      arity->position = paren.position;
      arity->found = TokenType::Lparen;
      return std::unexpected(std::move(*arity));
    }
    JP_ASSIGN(node, Make(NodeKind::Function, std::move(args)));
    node->name = callee->name;
    // A plain pointer: the definition must outlive the tree.
    node->function = def;
    return node;
  }

  // Not changed after construction, so references from Current() stay valid across Advance.
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  // Expression calls now open, parentheses and operands alike.
  int depth_ = 0;
};

}  // namespace

// Each call gets its own Parser, since a failed parse leaves pos_ and depth_ where they stood.
std::expected<NodePtr, Error> Parse(std::string_view expression) {
  JP_ASSIGN(tokens, Tokenize(expression));
  return Parser(std::move(tokens)).ParseAll();
}

}  // namespace orvex::jmespath
