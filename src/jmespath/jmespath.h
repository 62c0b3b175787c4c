// Query evaluator: compiles an expression once and searches any number of
// decoded JSON documents with it. Failures are returned, never thrown.
//
//   auto expr = jmespath::Compile("items[?state=='on'].name");
//   if (!expr) return Report(expr.error());
//   auto found = expr->Search(doc);   // null means "no value"
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "jmespath/error.h"

namespace orvex::jmespath {

using Json = nlohmann::ordered_json;

struct Node;
class Document;
class Value;
class Expression;
class Projected;
class TextProjection;

// See document.h.
std::expected<Value, Error> SearchValue(const Expression& expression,
                                        const std::shared_ptr<const Document>& document);
std::expected<Value, Error> SearchValue(const Expression& expression, const Value& root);
std::expected<bool, Error> ForEachProjected(const Expression& expression, const Value& root,
                                            const std::function<void(const Value&)>& f);

// A compiled expression. Immutable and cheap to copy; Search may run from
// several threads at once.
class Expression {
 public:
  // The value the expression selects in `document`: null when it selects
  // nothing. Object members keep the document's order; a multi-select hash
  // keeps the order of its keys in the expression. Fails with
  // ErrorKind::InvalidType when a function gets an argument of the wrong type.
  std::expected<Json, Error> Search(const Json& document) const;
  // The same over a parsed text (see document.h): the same answers.
  std::expected<Json, Error> Search(const std::shared_ptr<const Document>& document) const;

  // The text it was compiled from.
  const std::string& source() const { return source_; }

 private:
  friend std::expected<Expression, Error> Compile(std::string_view);
  friend std::expected<Value, Error> SearchValue(const Expression&, const std::shared_ptr<const Document>&);
  friend std::expected<Value, Error> SearchValue(const Expression&, const Value&);
  friend class Projected;
  friend class TextProjection;
  friend std::expected<bool, Error> ForEachProjected(const Expression&, const Value&,
                                                     const std::function<void(const Value&)>&);
  Expression(std::string source, std::shared_ptr<const Node> root)
      : source_(std::move(source)), root_(std::move(root)) {}

  std::string source_;
  std::shared_ptr<const Node> root_;
};

// Parses `expression`; fails with a syntax error (see ErrorKind), an unknown
// function or a call with the wrong number of arguments.
std::expected<Expression, Error> Compile(std::string_view expression);

// Compile and Search in one step.
std::expected<Json, Error> Search(std::string_view expression, const Json& document);

}  // namespace orvex::jmespath
