/*
 * Connects parsing and evaluation: Compile turns text into a tree held by an Expression, and the
 * search functions run an Evaluator over that tree. Projected splits a list projection into its
 * source list and the step applied to each element, so that results can be handed to a callback
 * one at a time instead of being collected. Errors pass up unchanged at each step.
 */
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

std::expected<std::optional<Projected>, Error> Projected::Of(const Expression& expression, const Value& root) {
  const Node& node = *expression.root_;
  // Only the outermost node counts: a projection followed by a pipe has another root and yields
  // nullopt.
  if (node.kind != NodeKind::ListProjection) return std::nullopt;
  auto base = Evaluator().Eval(*node.children[0], root);
  if (!base) return std::unexpected(std::move(base.error()));
  return Projected(*node.children[1], std::move(*base));
}

std::expected<void, Error> Projected::ForEach(const std::function<void(const Value&)>& f) const {
  // A source that is not an array succeeds without calling f.
  if (base_.type() != Type::Array) return {};
  const Evaluator evaluator;
  for (std::size_t i = 0, n = base_.size(); i < n; ++i) {
    Value element = base_.at(i);
    if (element_->kind != NodeKind::Identity) {
      auto result = evaluator.Eval(*element_, element);
      // An error stops the walk here, after f may already have received earlier elements.
      if (!result) return std::unexpected(std::move(result.error()));
      element = std::move(*result);
    }
    // Null results are skipped, as the projection itself would drop them.
    if (!element.is_null()) f(element);
  }
  return {};
}

std::expected<bool, Error> ForEachProjected(const Expression& expression, const Value& root,
                                            const std::function<void(const Value&)>& f) {
  auto projected = Projected::Of(expression, root);
  if (!projected) return std::unexpected(std::move(projected.error()));
  // False means the expression is not a list projection: nothing was evaluated and f was not
  // called, so the caller must search in the ordinary way.
  if (!*projected) return false;
  auto walked = (*projected)->ForEach(f);
  if (!walked) return std::unexpected(std::move(walked.error()));
  return true;
}

std::expected<Expression, Error> Compile(std::string_view expression) {
  auto root = Parse(expression);
  if (!root) return std::unexpected(std::move(root.error()));
  // The expression keeps its own copy of the source text, and its copies share one constant tree.
  return Expression(std::string(expression), std::shared_ptr<const Node>(std::move(*root)));
}

std::expected<Json, Error> Search(std::string_view expression, const Json& document) {
  auto compiled = Compile(expression);
  if (!compiled) return std::unexpected(std::move(compiled.error()));
  return compiled->Search(document);
}

}  // namespace orvex::jmespath
