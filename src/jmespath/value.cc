/*
 * Implements a value that is one tagged pointer plus an optional shared owner, over plain JSON,
 * evaluation-built containers, expression nodes or slots of a parsed document. The factories set
 * the tag, and each accessor must branch on it before it interprets the pointer. Children taken
 * from a JSON container share its owner, so they outlive the parent value. Comparison works on top
 * of these accessors, and falls back to written digits when two numbers tie as doubles.
 */
#include "jmespath/value.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace orvex::jmespath {
namespace {

// One static null serves every default-made Value, so the pointer kept there stays valid without
// an owner.
const Json& NullJson() {
  static const Json null_json;
  return null_json;
}

// A long number: its double first, so that json() reads it.
struct DigitsNumber {
  Json number;
  // A view only: the characters belong to whatever `owner` keeps alive, so the two must travel
  // together.
  std::string_view digits;
  std::shared_ptr<const void> owner;
};

// Integers written as digits, by value: a shorter one is smaller in size.
// REQUIRES: both are integer literals ("-"? digits, no leading zero).
int CompareDigits(std::string_view a, std::string_view b) {
  const bool na = !a.empty() && a[0] == '-', nb = !b.empty() && b[0] == '-';
  if (na != nb) return na ? -1 : 1;
  // With equal signs and no leading zeros, more characters mean a larger magnitude, and at equal
  // length text order is numeric order. For "-12" and "-5" this gives 1, which the negation below
  // turns into -1.
  int c = a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
  c = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return na ? -c : c;
}

// The exact value of a number that ties with a long integer, as digits;
// empty for an infinite double. REQUIRES: integral (a long integer's double
// is a whole number, and so is any finite double equal to it).
std::string ExactDigits(const Value& v) {
  if (!v.digits().empty()) return std::string(v.digits());
  const Json& n = v.json();
  // Tested before the signed case because is_number_integer() is also true for unsigned numbers,
  // and values above the signed 64-bit maximum would not survive that conversion.
  if (n.is_number_unsigned()) return std::to_string(n.get<std::uint64_t>());
  if (n.is_number_integer()) return std::to_string(n.get<std::int64_t>());
  if (!std::isfinite(n.get<double>())) return {};
  // The largest finite double has 309 digits before the point, so sign and terminator fit as well.
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", n.get<double>());  // exact for a whole double
  return text;
}

}  // namespace

std::string_view TypeName(Type type) {
  switch (type) {
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    case Type::Expref: return "expref";
  }
  return "null";
}

Value::Value() : rep_(Rep::Json), at_(0), ptr_(&NullJson()) {}

// No owner is stored, so the caller alone guarantees the lifetime.
Value Value::Borrow(const Json& json) { return Value(Rep::Json, &json, nullptr); }

Value Value::Own(Json json) {
  auto held = std::make_shared<const Json>(std::move(json));
  // The address is read in its own statement because argument evaluation order is unspecified:
  // inside the call, `held` might already be moved from and give null.
  const void* ptr = held.get();
  return Value(Rep::Json, ptr, std::move(held));
}

Value Value::List(Items items) {
  auto held = std::make_shared<const Items>(std::move(items));
  const void* ptr = held.get();
  return Value(Rep::List, ptr, std::move(held));
}

Value Value::Hash(Members members) {
  auto held = std::make_shared<const Members>(std::move(members));
  const void* ptr = held.get();
  return Value(Rep::Hash, ptr, std::move(held));
}

Value Value::Ref(const Node& expression) { return Value(Rep::Ref, &expression, nullptr); }

Value Value::Doc(std::shared_ptr<const DocNode> node) {
  const void* ptr = node.get();
  return Value(Rep::Doc, ptr, std::move(node));
}

// The pointer is the document, not the object. Readers go through owner_ and at_, so neither may
// be dropped when such a value is passed on.
Value Value::DocObject(std::shared_ptr<const void> doc, std::uint32_t at) {
  const void* ptr = doc.get();
  return Value(Rep::DocObject, ptr, std::move(doc), at);
}

Value Value::DocString(std::shared_ptr<const void> doc, std::uint32_t at) {
  const void* ptr = doc.get();
  return Value(Rep::DocString, ptr, std::move(doc), at);
}

const Json& Value::DocJson() const { return DocStringJson(owner_, at_); }

std::string_view Value::text() const {
  if (rep_ == Rep::DocString) return DocStringText(owner_, at_);
  return j().get_ref<const std::string&>();
}

// Builds the nearest double for arithmetic and keeps the written digits beside it for exact
// comparison and output.
Value Value::Digits(std::string_view digits, std::shared_ptr<const void> owner) {
  double d = 0;
  try {
    d = std::stod(std::string(digits));
  } catch (const std::exception&) {
    // std::stod throws when the number is beyond the range of double, as with 400 digits; the
    // value then becomes an infinity of the same sign.
    d = digits.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
  }
  auto held = std::make_shared<const DigitsNumber>(DigitsNumber{Json(d), digits, std::move(owner)});
  // json() reads the inner number through ptr_, while the owner is the whole DigitsNumber, which
  // digits() casts back to.
  const void* ptr = &held->number;
  return Value(Rep::Digits, ptr, std::move(held));
}

std::string_view Value::digits() const {
  if (rep_ != Rep::Digits) return {};
  return static_cast<const DigitsNumber*>(owner_.get())->digits;
}

Type Value::type() const {
  switch (rep_) {
    case Rep::List: return Type::Array;
    case Rep::Hash: return Type::Object;
    case Rep::Ref: return Type::Expref;
    case Rep::Doc: return Type::Array;
    case Rep::DocObject: return Type::Object;
    case Rep::DocString: return Type::String;
    case Rep::Json:
    // Only these two hold a Json whose own type decides, so they go on to the second switch.
    case Rep::Digits: break;
  }
  switch (j().type()) {
    case Json::value_t::boolean: return Type::Boolean;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return Type::Number;
    case Json::value_t::string: return Type::String;
    case Json::value_t::array: return Type::Array;
    case Json::value_t::object: return Type::Object;
    default: return Type::Null;
  }
}

bool Value::Truthy() const {
  switch (type()) {
    case Type::Null: return false;
    case Type::Boolean: return j().get<bool>();
    case Type::String: return !text().empty();
    case Type::Array:
    case Type::Object: return size() != 0;
    // Numbers are true whatever their value, 0 included, and so are expression references.
    default: return true;
  }
}

std::size_t Value::size() const {
  switch (rep_) {
    case Rep::List: return items().size();
    case Rep::Hash: return members().size();
    case Rep::Doc: return DocSize(doc());
    case Rep::DocObject: return DocObjectSize(owner_, at_);
    default: return j().size();
  }
}

Value Value::at(std::size_t i) const {
  if (rep_ == Rep::List) return items()[i];
  if (rep_ == Rep::Doc) return DocAt(doc(), i);
  // Passing owner_ on keeps the whole container alive for as long as this element is used. For a
  // borrowed value it is empty, and the lifetime stays with the caller.
  return Value(Rep::Json, &j()[i], owner_);
}

Value Value::Get(const std::string& name) const {
  if (rep_ == Rep::Hash) {
    for (const auto& [key, member] : members()) {
      if (key == name) return member;
    }
    return Value();
  }
  if (rep_ == Rep::DocObject) return DocGet(owner_, at_, name);
  if (rep_ == Rep::Doc) return Value();
  // The tag is tested before j(), because for a List or a Ref ptr_ does not point to a Json.
  if (rep_ != Rep::Json || !j().is_object()) return Value();
  auto it = j().find(name);
  if (it == j().end()) return Value();
  return Value(Rep::Json, &*it, owner_);
}

// Same lookup as Get, but it keeps absence apart from null: on {"a": null}, "a" gives a null value
// and "b" gives nullopt, where Get returns null for both.
std::optional<Value> Value::Find(std::string_view name) const {
  if (rep_ == Rep::Hash) {
    for (const auto& [key, member] : members()) {
      if (key == name) return member;
    }
    return std::nullopt;
  }
  if (rep_ == Rep::DocObject) return DocFind(owner_, at_, name);
  if (rep_ == Rep::Doc) return std::nullopt;
  if (rep_ != Rep::Json || !j().is_object()) return std::nullopt;
  auto it = j().find(std::string(name));
  if (it == j().end()) return std::nullopt;
  return Value(Rep::Json, &*it, owner_);
}

// Positions [2, 0] on [10, 20, 30] give [30, 10]. Outside a document the result is a new list of
// Values, without a deep JSON copy.
Value Value::Reordered(const std::vector<std::size_t>& positions) const {
  if (rep_ == Rep::Doc) return DocReordered(doc(), positions);
  Items out;
  out.reserve(positions.size());
  for (std::size_t i : positions) out.push_back(at(i));
  return List(std::move(out));
}

Json Value::ToJson() const {
  switch (rep_) {
    case Rep::Json:
    // A long integer becomes its nearest double here, so its written digits are lost; CompactJson
    // keeps them.
    case Rep::Digits: return j();
    // Not through json(): a copy kept by the document would double it.
    case Rep::DocString: return Json(std::string(text()));
    case Rep::Ref: return Json();
    case Rep::Doc: return DocToJson(doc());
    case Rep::DocObject: return DocObjectToJson(owner_, at_);
    case Rep::List: {
      Json out = Json::array();
      out.get_ref<Json::array_t&>().reserve(items().size());
      for (const auto& item : items()) out.push_back(item.ToJson());
      return out;
    }
    case Rep::Hash: {
      Json out = Json::object();
      // Keys are unique: append to the member list without a lookup per key.
      auto& list = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
      list.reserve(members().size());
      for (const auto& [key, member] : members()) list.emplace_back(key, member.ToJson());
      return out;
    }
  }
  return Json();
}

int CompareNumbers(const Json& a, const Json& b) {
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  // One float makes both sides doubles, so a large integer may round: 9007199254740993 ties with
  // 9007199254740992.0.
  if (a.is_number_float() || b.is_number_float()) {
    return sign(a.get<double>(), b.get<double>());
  }
  // Both integral: compare exactly, also across the signed/unsigned split.
  if (a.is_number_unsigned() && b.is_number_unsigned()) {
    return sign(a.get<std::uint64_t>(), b.get<std::uint64_t>());
  }
  if (a.is_number_integer() && !a.is_number_unsigned() && b.is_number_integer() &&
      !b.is_number_unsigned()) {
    return sign(a.get<std::int64_t>(), b.get<std::int64_t>());
  }
  if (a.is_number_unsigned()) {
    const auto y = b.get<std::int64_t>();
    // The sign is settled before the cast, since a negative number cast to unsigned would turn
    // into a huge one.
    return y < 0 ? 1 : sign(a.get<std::uint64_t>(), static_cast<std::uint64_t>(y));
  }
  const auto x = a.get<std::int64_t>();
  return x < 0 ? -1 : sign(static_cast<std::uint64_t>(x), b.get<std::uint64_t>());
}

int CompareValueNumbers(const Value& a, const Value& b) {
  // A long integer whose double ties with the other number compares by
  // exact value: digits against digits.
  const int c = CompareNumbers(a.json(), b.json());
  // Digits matter only on a tie: 18446744073709551616 and 18446744073709551617 have the same
  // double, yet compare as -1 through their digits.
  if (c != 0 || (a.digits().empty() && b.digits().empty())) return c;
  const std::string x = ExactDigits(a), y = ExactDigits(b);
  // An infinite double has no digits to compare, so the tie stands.
  return x.empty() || y.empty() ? c : CompareDigits(x, y);
}

std::optional<int> Order(const Value& a, const Value& b) {
  const Type ta = a.type();
  if (ta != b.type()) return std::nullopt;
  if (ta == Type::Number) return CompareValueNumbers(a, b);
  if (ta == Type::String) {
    // Bytes compare as unsigned, which for UTF-8 text matches code point order.
    const int c = a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return std::nullopt;
}

bool Equal(const Value& a, const Value& b) {
  const Type ta = a.type();
  if (ta != b.type()) return false;
  switch (ta) {
    case Type::Null: return true;
    case Type::Boolean: return a.json().get<bool>() == b.json().get<bool>();
    case Type::Number: return CompareValueNumbers(a, b) == 0;
    case Type::String:
      return a.text() == b.text();
    case Type::Array: {
      const std::size_t n = a.size();
      if (n != b.size()) return false;
      for (std::size_t i = 0; i < n; ++i) {
        if (!Equal(a.at(i), b.at(i))) return false;
      }
      return true;
    }
    case Type::Object: {
      // With equal counts and unique keys, finding each member of `a` in `b` is enough; no second
      // pass from `b` is needed.
      if (a.size() != b.size()) return false;
      bool same = true;
      a.ForEachMember([&](std::string_view key, const Value& member) {
        // ForEachMember cannot be stopped early, so after a mismatch the remaining calls return at
        // once.
        if (!same) return;
        const Value other = b.Get(std::string(key));
        // A missing member reads as null; tell it apart from a null member.
        if (other.is_null() && !member.is_null()) {
          same = false;
        } else if (other.is_null()) {
          // Both sides read as null here, so the key itself must be looked for: {"a": null} and
          // {"b": null} have equal sizes but differ.
          bool present = false;
          b.ForEachMember([&](std::string_view k, const Value&) { present |= k == key; });
          same = present;
        } else {
          same = Equal(member, other);
        }
      });
      return same;
    }
    // References are equal only when they point to the same expression node, not when two
    // expressions look alike.
    case Type::Expref: return &a.expref() == &b.expref();
  }
  return false;
}

}  // namespace orvex::jmespath
