#include "output/fast_decode.h"

#include <simdjson.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "util/json_indent.h"

namespace orvex::output {
namespace {

namespace dom = simdjson::dom;

// Objects up to this size find a repeated key by a scan; larger ones by a
// hash of the keys seen, so that wide objects decode in linear time.
constexpr size_t kScanLimit = 16;

// Builds the value from the parsed tape; false for nesting deeper than the
// limit. The keys and strings the parser returns live in its buffer.
bool Build(dom::element e, Json& out, int depth) {
  switch (e.type()) {
    case dom::element_type::OBJECT: {
      if (depth >= util::kMaxJsonNesting) return false;
      out = Json::object();
      // The library's ordered map is a vector of members: append to it, as
      // the keys are checked here.
      auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
      const dom::object object = e.get_object().value_unsafe();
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
        if (!Build(field.value, members[at].second, depth + 1)) return false;
      }
      return true;
    }
    case dom::element_type::ARRAY: {
      if (depth >= util::kMaxJsonNesting) return false;
      out = Json::array();
      auto& items = out.get_ref<Json::array_t&>();
      const dom::array array = e.get_array().value_unsafe();
      items.reserve(array.size());
      for (const dom::element item : array) {
        items.emplace_back();
        if (!Build(item, items.back(), depth + 1)) return false;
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

}  // namespace

std::optional<Json> FastDecodeJson(std::string_view text) {
  // Parsing needs a few readable bytes past the end of the text.
  const simdjson::padded_string padded(text);
  dom::parser parser;
  if (parser.allocate(std::max<size_t>(padded.size(), 64), static_cast<size_t>(util::kMaxJsonNesting) + 2)) {
    return std::nullopt;
  }
  dom::element root;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return std::nullopt;
  Json out;
  if (!Build(root, out, 0)) return std::nullopt;
  return out;
}

}  // namespace orvex::output
