#include "jmespath/jmespath.h"

#include "jmespath/ast.h"
#include "jmespath/evaluator.h"
#include "jmespath/parser.h"

namespace orvex::jmespath {

std::expected<Json, Error> Expression::Search(const Json& document) const {
  auto result = Evaluator().Eval(*root_, Value::Borrow(document));
  if (!result) return std::unexpected(std::move(result.error()));
  return result->ToJson();
}

std::expected<Json, Error> Expression::Search(const std::shared_ptr<const Document>& document) const {
  auto result = Evaluator().Eval(*root_, RootOf(document));
  if (!result) return std::unexpected(std::move(result.error()));
  return result->ToJson();
}

std::expected<Expression, Error> Compile(std::string_view expression) {
  auto root = Parse(expression);
  if (!root) return std::unexpected(std::move(root.error()));
  return Expression(std::string(expression), std::shared_ptr<const Node>(std::move(*root)));
}

std::expected<Json, Error> Search(std::string_view expression, const Json& document) {
  auto compiled = Compile(expression);
  if (!compiled) return std::unexpected(std::move(compiled.error()));
  return compiled->Search(document);
}

}  // namespace orvex::jmespath
