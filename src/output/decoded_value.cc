/*
 * Decodes a JSON text into a tree and defines how values are written, judged empty, sorted and
 * named in the output. DecodeJson tries the fast reader; a text it refuses is parsed again through
 * DecodeSax, which passes events on to the library's tree builder while it counts the nesting and
 * keeps the error message. The text functions work on jmespath::Value, and their Json overloads
 * borrow the tree and call the same code, so both forms of an answer follow one set of rules.
 */
#include "output/decoded_value.h"

#include <algorithm>
#include <vector>

#include "jmespath/document.h"
#include "util/float_text.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

// Builds the document like the library's own reader, with a bound on the
// nesting: the exact reader behind the fast one, for its messages.
class DecodeSax {
 public:
  // The builder keeps a reference to root and fills it as events arrive, so root must outlive this
  // object.
  explicit DecodeSax(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  // The depth is checked before the builder sees the new object; a false return ends the parse at
  // once.
  bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  // The library calls this for bad syntax and also for numbers beyond a double's range, which give
  // the "number overflow" message.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string_view what = ex.what();
    // "[json.exception.parse_error.101] parse error at ..." without the id.
    if (auto p = what.find("] "); !what.empty() && what.front() == '[' && p != std::string_view::npos) {
      what.remove_prefix(p + 2);
    }
    // Copied, because `what` only views text owned by the exception.
    error_ = what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool Deeper() {
    // Counts the containers now open, the new one included: with a limit of 1000 the 1000th still
    // opens and the 1001st fails.
    if (++depth_ <= util::kMaxJsonNesting) return true;
    error_ = "exceeded max depth of " + std::to_string(util::kMaxJsonNesting) + " nested objects and lists";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::string error_;
  int depth_ = 0;
};

using jmespath::Type;
using jmespath::Value;


// Appends to one string through all levels of the recursion. Texts go in without quotes or
// escapes, so ["a b"] and ["a", "b"] both give "[a b]": the form can't be parsed back.
void AppendText(const Value& v, std::string& out) {
  switch (v.type()) {
    case Type::Null:
    case Type::Expref:
      out += "<nil>";
      return;
    case Type::Boolean:
      out += v.json().get<bool>() ? "true" : "false";
      return;
    case Type::Number:
      // Integers are tried first because a double would round them: 1234567890123456789 would turn
      // into 1.2345678901234568e+18.
      if (!AppendInteger(v, out)) out += util::FormatFloatShort(v.json().get<double>());
      return;
    case Type::String:
      out += v.text();
      return;
    case Type::Array: {
      out += '[';
      for (size_t i = 0, n = v.size(); i < n; ++i) {
        if (i > 0) out += ' ';
        AppendText(v.at(i), out);
      }
      out += ']';
      return;
    }
    case Type::Object: {
      out += "map[";
      bool first = true;
      for (const auto& [key, member] : SortedMembers(v)) {
        if (!first) out += ' ';
        first = false;
        out += key;
        out += ':';
        AppendText(member, out);
      }
      out += ']';
      return;
    }
  }
}

}  // namespace

std::expected<Json, std::string> DecodeJson(std::string_view text) {
  // The fast reader first; what it refuses, the library's reader reads or explains.
  if (auto fast = jmespath::DecodeDocument(text, util::kMaxJsonNesting)) return std::move(*fast);
  Json root;
  DecodeSax sax(root);
  // A false result means bad syntax or a handler that stopped the parse; for nesting, the message
  // is the one Deeper left in error_.
  if (!Json::sax_parse(text, &sax) || !sax.error().empty()) {
    return std::unexpected(sax.error().empty() ? std::string("invalid JSON") : sax.error());
  }
  return root;
}

std::string ValueText(const Value& value) {
  if (value.type() == Type::String) return std::string(value.text());
  std::string out;
  AppendText(value, out);
  return out;
}

// The borrowed view is used only during this call; the result owns its text.
std::string ValueText(const Json& value) { return ValueText(Value::Borrow(value)); }

bool isEmpty(const Value& value) {
  switch (value.type()) {
    case Type::Null:
    case Type::Expref: return true;
    case Type::String: return value.text().empty();
    case Type::Array:
      for (size_t i = 0, n = value.size(); i < n; ++i) {
        if (!isEmpty(value.at(i))) return false;
      }
      return true;
    case Type::Object: {
      bool empty = true;
      // The callback can't end the walk, but once one member is not empty the && skips the check
      // of the others. An object without members stays true.
      value.ForEachMember([&](std::string_view, const Value& member) { empty = empty && isEmpty(member); });
      return empty;
    }
    default: return false;
  }
}

bool isEmpty(const Json& value) { return isEmpty(Value::Borrow(value)); }

bool AppendInteger(const Value& number, std::string& out) {
  const Json& j = number.json();
  // The order matters. Kept digits come first, since the number of a long integer may be only a
  // rounded double. Unsigned comes before integer, because is_number_integer() is true for
  // unsigned values too and 18446744073709551615 read as int64 would print as -1.
  if (!number.digits().empty()) {
    out += number.digits();
  } else if (j.is_number_unsigned()) {
    out += std::to_string(j.get<std::uint64_t>());
  } else if (j.is_number_integer()) {
    out += std::to_string(j.get<std::int64_t>());
  } else {
    return false;
  }
  return true;
}

// Objects up to this many members are sorted by insertion.
constexpr size_t kInsertionSortLimit = 16;

// The keys are views into the object, so it must outlive the result.
std::vector<std::pair<std::string_view, Value>> SortedMembers(const Value& object) {
  std::vector<std::pair<std::string_view, Value>> members;
  members.reserve(object.size());
  object.ForEachMember([&](std::string_view key, const Value& member) { members.emplace_back(key, member); });
  // Compares bytes, not letters: "B" comes before "a", and any non-ASCII key after "z".
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (members.size() > kInsertionSortLimit) {
    std::stable_sort(members.begin(), members.end(), byKey);
    return members;
  }
  // Most objects are small: sorted in place, stable, without the buffer
  // std::stable_sort takes.
  for (size_t i = 1; i < members.size(); ++i) {
    // Moves each member left past the greater keys: for b, c, a the last step swaps a with c and
    // then with b. Equal keys are never swapped, which keeps the sort stable.
    for (size_t j = i; j > 0 && byKey(members[j], members[j - 1]); --j) std::swap(members[j], members[j - 1]);
  }
  return members;
}

std::string_view KindName(const Value& value) {
  switch (value.type()) {
    case Type::Null:
    case Type::Expref: return "null";
    case Type::Boolean: return "bool";
    case Type::String: return "string";
    case Type::Array: return "slice";
    case Type::Object: return "map";
    case Type::Number: return "number";
  }
  return "unknown";
}

}  // namespace orvex::output
