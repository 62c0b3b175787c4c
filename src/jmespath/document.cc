#include "jmespath/document.h"

#include <simdjson.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "jmespath/value.h"

namespace orvex::jmespath {

namespace dom = simdjson::dom;

class Document {
 public:
  // The parser (and its index of the text) lives only while it parses: the
  // document holds the values, strings included, and needs no text.
  bool Parse(std::string_view text, int maxNesting) {
    dom::parser parser;
    // The library counts the document itself as one level.
    if (parser.allocate(std::max<size_t>(text.size(), 64), static_cast<size_t>(maxNesting) + 1)) return false;
    // The text is copied only when reading a few bytes past its end could
    // leave its memory page.
    return parser.parse_into_document(doc_, text.data(), text.size(), true).get(root_) == simdjson::SUCCESS;
  }
  dom::element root() const { return root_; }

 private:
  dom::document doc_;
  dom::element root_;
};

struct DocNode {
  std::shared_ptr<const Document> doc;
  dom::element element;
  std::vector<dom::element> items;  // of an array, for access by index
};

namespace {

// REQUIRES: `e` is an object (an array). Copied out of the library's result.
dom::object ObjectOf(dom::element e) {
  const auto result = e.get_object();
  return result.value_unsafe();
}
dom::array ArrayOf(dom::element e) {
  const auto result = e.get_array();
  return result.value_unsafe();
}

// Objects up to this size find a repeated key by a scan; larger ones by a
// hash of the keys, so that wide objects stay linear.
constexpr size_t kScanLimit = 16;

bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

bool HasRepeatedKey(dom::object object) {
  if (object.size() <= kScanLimit) {
    std::string_view keys[kScanLimit];
    size_t n = 0;
    for (const dom::key_value_pair field : object) {
      for (size_t i = 0; i < n; ++i) {
        if (SameKey(keys[i], field.key)) return true;
      }
      keys[n++] = field.key;
    }
    return false;
  }
  std::unordered_set<std::string_view> seen;
  seen.reserve(object.size());
  for (const dom::key_value_pair field : object) {
    if (!seen.insert(field.key).second) return true;
  }
  return false;
}

// The library's value of `e`; false for nesting beyond `depthLeft`. A
// repeated key keeps its first place and its last value, as the library's
// reader does.
bool Build(dom::element e, Json& out, int depthLeft) {
  switch (e.type()) {
    case dom::element_type::OBJECT: {
      if (depthLeft <= 0) return false;
      out = Json::object();
      // The library's ordered map is a vector of members: append to it, as
      // the keys are checked here.
      auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
      const dom::object object = ObjectOf(e);
      members.reserve(object.size());
      std::vector<std::string_view> keys;
      std::unordered_map<std::string_view, size_t> index;
      for (const dom::key_value_pair field : object) {
        size_t at = keys.size();
        if (keys.size() < kScanLimit) {
          for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == field.key) at = i;
          }
        } else {
          if (index.empty()) {
            for (size_t i = 0; i < keys.size(); ++i) index.emplace(keys[i], i);
          }
          at = index.emplace(field.key, keys.size()).first->second;
        }
        if (at == keys.size()) {
          keys.push_back(field.key);
          members.emplace_back(std::string(field.key), Json());
        }
        if (!Build(field.value, members[at].second, depthLeft - 1)) return false;
      }
      return true;
    }
    case dom::element_type::ARRAY: {
      if (depthLeft <= 0) return false;
      out = Json::array();
      auto& items = out.get_ref<Json::array_t&>();
      const dom::array array = ArrayOf(e);
      items.reserve(array.size());
      for (const dom::element item : array) {
        items.emplace_back();
        if (!Build(item, items.back(), depthLeft - 1)) return false;
      }
      return true;
    }
    case dom::element_type::INT64:
      out = e.get_int64().value_unsafe();
      return true;
    case dom::element_type::UINT64:
      out = e.get_uint64().value_unsafe();
      return true;
    case dom::element_type::DOUBLE:
      out = e.get_double().value_unsafe();
      return true;
    case dom::element_type::STRING:
      out = std::string(e.get_string().value_unsafe());
      return true;
    case dom::element_type::BOOL:
      out = e.get_bool().value_unsafe();
      return true;
    case dom::element_type::NULL_VALUE:
      out = nullptr;
      return true;
  }
  return false;
}

// Whether any object below `e` repeats a key (the library's reader merges
// them, which a search in place would not).
bool AnyRepeatedKey(dom::element e) {
  if (e.type() == dom::element_type::ARRAY) {
    for (const dom::element item : ArrayOf(e)) {
      if (AnyRepeatedKey(item)) return true;
    }
    return false;
  }
  if (e.type() != dom::element_type::OBJECT) return false;
  const dom::object object = ObjectOf(e);
  if (HasRepeatedKey(object)) return true;
  for (const dom::key_value_pair field : object) {
    if (AnyRepeatedKey(field.value)) return true;
  }
  return false;
}

// The value of `e` for the evaluator: containers read in place, scalars as
// plain JSON.
Value Wrap(const std::shared_ptr<const Document>& doc, dom::element e) {
  const dom::element_type type = e.type();
  if (type == dom::element_type::OBJECT || type == dom::element_type::ARRAY) {
    auto node = std::make_shared<DocNode>(DocNode{doc, e, {}});
    if (type == dom::element_type::ARRAY) {
      const dom::array array = ArrayOf(e);
      node->items.reserve(array.size());
      for (const dom::element item : array) node->items.push_back(item);
    }
    return Value::Doc(std::move(node));
  }
  Json scalar;
  Build(e, scalar, 0);
  return Value::Own(std::move(scalar));
}

}  // namespace

std::shared_ptr<const Document> ParseDocument(std::string_view text, int maxNesting) {
  auto doc = std::make_shared<Document>();
  if (!doc->Parse(text, maxNesting) || AnyRepeatedKey(doc->root())) return nullptr;
  return doc;
}

std::optional<Json> DecodeDocument(std::string_view text, int maxNesting) {
  // Repeated keys are merged here as the library's reader merges them.
  auto doc = std::make_shared<Document>();
  if (!doc->Parse(text, maxNesting)) return std::nullopt;
  Json out;
  if (!Build(doc->root(), out, maxNesting)) return std::nullopt;
  return out;
}

Value RootOf(const std::shared_ptr<const Document>& doc) { return Wrap(doc, doc->root()); }

bool DocIsObject(const DocNode& node) { return node.element.type() == dom::element_type::OBJECT; }

std::size_t DocSize(const DocNode& node) {
  if (!DocIsObject(node)) return node.items.size();
  return ObjectOf(node.element).size();
}

Value DocAt(const DocNode& node, std::size_t i) { return Wrap(node.doc, node.items[i]); }

Value DocGet(const DocNode& node, std::string_view name) {
  for (const dom::key_value_pair field : ObjectOf(node.element)) {
    if (field.key == name) return Wrap(node.doc, field.value);
  }
  return Value();
}

void DocForEachMember(const DocNode& node, const std::function<void(std::string_view, const Value&)>& f) {
  for (const dom::key_value_pair field : ObjectOf(node.element)) {
    f(field.key, Wrap(node.doc, field.value));
  }
}

Json DocToJson(const DocNode& node) {
  Json out;
  Build(node.element, out, INT32_MAX);
  return out;
}

}  // namespace orvex::jmespath
