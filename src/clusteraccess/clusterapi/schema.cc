/*
 * Parses JSON text and checks decoded records against constant field tables, reporting failures as
 * results instead of exceptions. Check walks the fields of a schema and hands each member present
 * to CheckValue, which calls Check again for nested objects, so the two recurse together down the
 * document. The path grows on the way, which lets Mismatch name the exact member. The first
 * mismatch ends the walk.
 */
#include "clusteraccess/clusterapi/schema.h"

#include <string>

namespace orvex::clusteraccess::clusterapi {
namespace {

std::string_view KindName(Kind k) {
  switch (k) {
    case Kind::Text: return "a text";
    case Kind::Bool: return "a boolean";
    case Kind::Int: return "an integer";
    case Kind::Object: return "an object";
    case Kind::List: return "a list";
    case Kind::TextMap: return "an object of texts";
    case Kind::Any: break;
  }
  return "any value";
}

// Integers and fractions share one name here, so 1.5 in an Int member is reported as "holds a
// number, not an integer".
std::string_view JsonKindName(const nlohmann::json& v) {
  if (v.is_string()) return "a text";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

common::Result<void> Mismatch(std::string_view path, const nlohmann::json& v, Kind want) {
  return common::Fail(common::CliErrorType{"member \"" + std::string(path) + "\" holds " +
                                           std::string(JsonKindName(v)) + ", not " + std::string(KindName(want))});
}

// For a List, nested takes precedence over item: with a nested schema each element is checked as
// an object, without one each element must be of the item kind. The other kinds ignore item.
common::Result<void> CheckValue(const nlohmann::json& v, Kind kind, const Schema* nested, Kind item,
                                const std::string& path) {
  // Null is accepted before the kind is looked at, so it passes at each level, list elements
  // included.
  if (v.is_null()) return {};
  switch (kind) {
    case Kind::Any: return {};
    case Kind::Text: return v.is_string() ? common::Result<void>{} : Mismatch(path, v, kind);
    case Kind::Bool: return v.is_boolean() ? common::Result<void>{} : Mismatch(path, v, kind);
    case Kind::Int:
      // The test is on the stored JSON type, not the value: 1 passes, while 1.0 is held as a
      // floating-point number and fails.
      return v.is_number_integer() ? common::Result<void>{} : Mismatch(path, v, kind);
    case Kind::TextMap:
      if (!v.is_object()) return Mismatch(path, v, kind);
      for (const auto& [k, e] : v.items()) {
        // The key joins the path, so a number under key "a" of the map "labels" is reported as
        // member "labels.a".
        if (!e.is_string() && !e.is_null()) return Mismatch(path + "." + k, e, Kind::Text);
      }
      return {};
    case Kind::Object:
      if (!v.is_object()) return Mismatch(path, v, kind);
      return nested != nullptr ? Check(v, *nested, path) : common::Result<void>{};
    case Kind::List:
      if (!v.is_array()) return Mismatch(path, v, kind);
      for (size_t i = 0; i < v.size(); ++i) {
        // Elements are named by index from 0: the third element of "rules" is "rules[2]", and a
        // "port" inside it "rules[2].port".
        const std::string at = path + "[" + std::to_string(i) + "]";
        auto r = nested != nullptr ? CheckValue(v[i], Kind::Object, nested, Kind::Any, at)
                                   : CheckValue(v[i], item, nullptr, Kind::Any, at);
        if (!r) return r;
      }
      return {};
  }
  return {};
}

}  // namespace

common::Result<void> Check(const nlohmann::json& value, const Schema& schema, std::string_view path) {
  if (value.is_null()) return {};
  if (!value.is_object()) {
    // An empty path marks the top level, where there is no member name to quote.
    return common::Fail(common::CliErrorType{path.empty() ? "the document holds " + std::string(JsonKindName(value)) +
                                                                ", not an object"
                                                          : "member \"" + std::string(path) + "\" holds " +
                                                                std::string(JsonKindName(value)) + ", not an object"});
  }
  // Iterating over the schema rather than the value is what leaves unknown members unnoticed; it
  // also makes the table order decide which of several mismatches is reported.
  for (const Field& f : schema) {
    auto it = value.find(f.key);
    if (it == value.end()) continue;
    const std::string at = path.empty() ? std::string(f.key) : std::string(path) + "." + std::string(f.key);
    if (auto r = CheckValue(*it, f.kind, f.nested, f.item, at); !r) return r;
  }
  return {};
}

common::Result<nlohmann::json> ParseJson(std::string_view text) {
  // Empty input gets its own short message and does not reach the parser.
  if (text.empty()) return common::Fail(common::CliErrorType{"unexpected end of JSON input"});
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  }
}

}  // namespace orvex::clusteraccess::clusterapi
