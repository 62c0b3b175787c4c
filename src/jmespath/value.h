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
  // An array of a parsed Document, read in place.
  static Value Doc(std::shared_ptr<const DocNode> node);
  // The object at slot `at` of a parsed Document (held by `doc`), read in
  // place without a node of its own.
  static Value DocObject(std::shared_ptr<const void> doc, std::uint32_t at);
  // The string at slot `at` of a parsed Document (held by `doc`): its text
  // is read in place, its JSON built only when asked for.
  static Value DocString(std::shared_ptr<const void> doc, std::uint32_t at);
  // A number written with more digits than 64 bits hold: `json()` is its
  // nearest double, `digits()` the text as written (which `owner` keeps).
  static Value Digits(std::string_view digits, std::shared_ptr<const void> owner);

  Type type() const;
  bool is_null() const { return type() == Type::Null; }
  // false, null, "", [] and {} are false; everything else is true.
  bool Truthy() const;

  // REQUIRES: type() is Null, Boolean, Number or String; such values are
  // always plain JSON.
  const Json& json() const { return rep_ == Rep::DocString ? DocJson() : *static_cast<const Json*>(ptr_); }
  // The decoded text of a string, without building its JSON.
  // REQUIRES: type() is String.
  std::string_view text() const;

  // REQUIRES: type() is Array or Object.
  std::size_t size() const;
  // REQUIRES: type() is Array and i < size().
  Value at(std::size_t i) const;
  // The member `name` of an object; null when missing or not an object.
  Value Get(const std::string& name) const;
  // The member `name` of an object, null members included; nullopt when
  // missing or not an object.
  std::optional<Value> Find(std::string_view name) const;
  // The digits of a number made by Digits; empty for every other value.
  std::string_view digits() const;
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
  friend std::optional<std::vector<std::string_view>> DocMemberTexts(const Value&, std::string_view);

  enum class Rep : std::uint8_t { Json, List, Hash, Ref, Doc, DocObject, Digits, DocString };
  Value(Rep rep, const void* ptr, std::shared_ptr<const void> owner, std::uint32_t at = 0)
      : rep_(rep), at_(at), ptr_(ptr), owner_(std::move(owner)) {}

  const Json& j() const { return json(); }
  const Json& DocJson() const;
  const Items& items() const { return *static_cast<const Items*>(ptr_); }
  const Members& members() const { return *static_cast<const Members*>(ptr_); }
  const DocNode& doc() const { return *static_cast<const DocNode*>(ptr_); }

  Rep rep_;
  std::uint32_t at_;  // the slot of a DocObject or DocString
  const void* ptr_;
  std::shared_ptr<const void> owner_;  // keeps owned data alive; empty for views
};

// Reading the containers of a parsed Document (document.cc): arrays through
// their node, objects by the document (`doc`, a Document) and their slot.
// Scalars of a document become plain JSON values when reached.
std::size_t DocSize(const DocNode& node);
// REQUIRES: i < DocSize(node).
Value DocAt(const DocNode& node, std::size_t i);
Json DocToJson(const DocNode& node);
std::size_t DocObjectSize(const std::shared_ptr<const void>& doc, std::uint32_t at);
// The member `name` (null when missing).
Value DocGet(const std::shared_ptr<const void>& doc, std::uint32_t at, std::string_view name);
// The member `name`, nullopt when missing.
std::optional<Value> DocFind(const std::shared_ptr<const void>& doc, std::uint32_t at, std::string_view name);
void DocForEachMember(const std::shared_ptr<const void>& doc, std::uint32_t at,
                      const std::function<void(std::string_view, const Value&)>& f);
Json DocObjectToJson(const std::shared_ptr<const void>& doc, std::uint32_t at);
// The text of the string at slot `at`, and its JSON (built once, kept by
// the document).
std::string_view DocStringText(const std::shared_ptr<const void>& doc, std::uint32_t at);
const Json& DocStringJson(const std::shared_ptr<const void>& doc, std::uint32_t at);
// REQUIRES: an array; positions below DocSize(node).
Value DocReordered(const DocNode& node, const std::vector<std::size_t>& positions);
// The whole document as a value.
Value RootOf(const std::shared_ptr<const Document>& doc);
// When `array` is an array of a parsed Document whose elements are all
// objects with a text member `name`: those texts in element order, views
// into the document (which `array` keeps alive). Nullopt for any other value.
std::optional<std::vector<std::string_view>> DocMemberTexts(const Value& array, std::string_view name);

template <class F>
void Value::ForEachMember(F&& f) const {
  if (rep_ == Rep::DocObject) {
    DocForEachMember(owner_, at_, [&](std::string_view key, const Value& member) { f(key, member); });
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

// CompareNumbers of two number values; long integers (Digits) by their
// digits where their doubles are equal.
int CompareValueNumbers(const Value& a, const Value& b);

// The order of two numbers or of two strings (by code point); nullopt for
// any other pair.
std::optional<int> Order(const Value& a, const Value& b);

}  // namespace orvex::jmespath
