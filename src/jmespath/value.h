// The values an evaluation passes around: views into the searched document
// where possible, so projections and filters do not copy it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {

struct Node;
struct DocNode;
class Document;

enum class Type : std::uint8_t { Null, Boolean, Number, String, Array, Object, Expref };

// "null", "boolean", "number", "string", "array", "object", "expref".
std::string_view TypeName(Type type);

class Value {
 public:
  using Items = std::vector<Value>;
  using Members = std::vector<std::pair<std::string, Value>>;

  // null
  Value();
  // A view of `json`, which must outlive the value.
  static Value Borrow(const Json& json);
  // A value that holds `json`.
  static Value Own(Json json);
  // An array built during evaluation.
  static Value List(Items items);
  // An object built during evaluation; keys are unique, in this order.
  static Value Hash(Members members);
  // An expression reference (&expr), only passed to functions.
  static Value Ref(const Node& expression);
  // An array or object of a parsed Document, read in place.
  static Value Doc(std::shared_ptr<const DocNode> node);

  Type type() const;
  bool is_null() const { return type() == Type::Null; }
  // false, null, "", [] and {} are false; everything else is true.
  bool Truthy() const;

  // REQUIRES: type() is Null, Boolean, Number or String; such values are
  // always plain JSON.
  const Json& json() const { return *static_cast<const Json*>(ptr_); }

  // REQUIRES: type() is Array or Object.
  std::size_t size() const;
  // REQUIRES: type() is Array and i < size().
  Value at(std::size_t i) const;
  // The member `name` of an object; null when missing or not an object.
  Value Get(const std::string& name) const;
  // Calls f(std::string_view key, Value member) for each member in order.
  // REQUIRES: type() is Object.
  template <class F>
  void ForEachMember(F&& f) const;
  // REQUIRES: type() is Expref.
  const Node& expref() const { return *static_cast<const Node*>(ptr_); }

  // The elements at `positions` (indexes below size()), in that order; of
  // an array of a document, a view of it. REQUIRES: type() is Array.
  Value Reordered(const std::vector<std::size_t>& positions) const;

  // A JSON copy; an expression reference becomes null.
  Json ToJson() const;

 private:
  enum class Rep : std::uint8_t { Json, List, Hash, Ref, Doc };
  Value(Rep rep, const void* ptr, std::shared_ptr<const void> owner)
      : rep_(rep), ptr_(ptr), owner_(std::move(owner)) {}

  const Json& j() const { return *static_cast<const Json*>(ptr_); }
  const Items& items() const { return *static_cast<const Items*>(ptr_); }
  const Members& members() const { return *static_cast<const Members*>(ptr_); }
  const DocNode& doc() const { return *static_cast<const DocNode*>(ptr_); }

  Rep rep_;
  const void* ptr_;
  std::shared_ptr<const void> owner_;  // keeps owned data alive; empty for views
};

// Reading the containers of a parsed Document (document.cc). Scalars of a
// document become plain JSON values when reached.
bool DocIsObject(const DocNode& node);
std::size_t DocSize(const DocNode& node);
// REQUIRES: an array and i < DocSize(node).
Value DocAt(const DocNode& node, std::size_t i);
// The member `name` (null when missing). REQUIRES: an object.
Value DocGet(const DocNode& node, std::string_view name);
// REQUIRES: an object.
void DocForEachMember(const DocNode& node, const std::function<void(std::string_view, const Value&)>& f);
Json DocToJson(const DocNode& node);
// REQUIRES: an array; positions below DocSize(node).
Value DocReordered(const DocNode& node, const std::vector<std::size_t>& positions);
// The whole document as a value.
Value RootOf(const std::shared_ptr<const Document>& doc);

template <class F>
void Value::ForEachMember(F&& f) const {
  if (rep_ == Rep::Doc) {
    DocForEachMember(doc(), [&](std::string_view key, const Value& member) { f(key, member); });
    return;
  }
  if (rep_ == Rep::Hash) {
    for (const auto& [key, member] : members()) f(std::string_view(key), member);
    return;
  }
  for (auto it = j().begin(); it != j().end(); ++it) {
    f(std::string_view(it.key()), Value(Rep::Json, &it.value(), owner_));
  }
}

// Deep equality: numbers by value (1 equals 1.0), objects regardless of
// member order.
bool Equal(const Value& a, const Value& b);

// -1, 0 or 1. REQUIRES: both are JSON numbers.
int CompareNumbers(const Json& a, const Json& b);

// The order of two numbers or of two strings (by code point); nullopt for
// any other pair.
std::optional<int> Order(const Value& a, const Value& b);

}  // namespace orvex::jmespath
