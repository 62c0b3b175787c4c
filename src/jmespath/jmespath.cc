#include "jmespath/jmespath.h"

#include "jmespath/ast.h"
#include "jmespath/document.h"
#include "jmespath/evaluator.h"
#include "jmespath/parser.h"

namespace orvex::jmespath {

std::expected<Json, Error> Expression::Search(const Json& document) const {
  auto result = Evaluator().Eval(*root_, Value::Borrow(document));
  if (!result) return std::unexpected(std::move(result.error()));
  return result->ToJson();
}

std::expected<Json, Error> Expression::Search(const std::shared_ptr<const Document>& document) const {
  auto result = SearchValue(*this, document);
  if (!result) return std::unexpected(std::move(result.error()));
  return result->ToJson();
}

std::expected<Value, Error> SearchValue(const Expression& expression,
                                        const std::shared_ptr<const Document>& document) {
  return Evaluator().Eval(*expression.root_, RootOf(document));
}

std::expected<Value, Error> SearchValue(const Expression& expression, const Value& root) {
  return Evaluator().Eval(*expression.root_, root);
}

std::expected<bool, Error> ForEachProjected(const Expression& expression, const Value& document,
                                            const std::function<void(const Value&)>& f) {
  const Node& root = *expression.root_;
  if (root.kind != NodeKind::ListProjection) return false;
  const Evaluator evaluator;
  auto base = evaluator.Eval(*root.children[0], document);
  if (!base) return std::unexpected(std::move(base.error()));
  if (base->type() != Type::Array) return true;
  const Node& rhs = *root.children[1];
  for (std::size_t i = 0, n = base->size(); i < n; ++i) {
    Value element = base->at(i);
    if (rhs.kind != NodeKind::Identity) {
      auto result = evaluator.Eval(rhs, element);
      if (!result) return std::unexpected(std::move(result.error()));
      element = std::move(*result);
    }
    if (!element.is_null()) f(element);
  }
  return true;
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
