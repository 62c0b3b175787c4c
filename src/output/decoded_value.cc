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
  explicit DecodeSax(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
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
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string_view what = ex.what();
    // "[json.exception.parse_error.101] parse error at ..." without the id.
    if (auto p = what.find("] "); !what.empty() && what.front() == '[' && p != std::string_view::npos) {
      what.remove_prefix(p + 2);
    }
    error_ = what;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool Deeper() {
    if (++depth_ <= util::kMaxJsonNesting) return true;
    error_ = "exceeded max depth of " + std::to_string(util::kMaxJsonNesting) + " nested objects and lists";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::string error_;
  int depth_ = 0;
};

void AppendText(const Json& v, std::string& out) {
  switch (v.type()) {
    case Json::value_t::null:
      out += "<nil>";
      return;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      out += std::to_string(v.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      out += std::to_string(v.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += util::FormatFloatShort(v.get<double>());
      return;
    case Json::value_t::string:
      out += v.get_ref<const std::string&>();
      return;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ' ';
        first = false;
        AppendText(e, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      std::vector<std::pair<const std::string*, const Json*>> members;
      members.reserve(v.size());
      for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(&it.key(), &it.value());
      std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
      out += "map[";
      bool first = true;
      for (const auto& [key, member] : members) {
        if (!first) out += ' ';
        first = false;
        out += *key;
        out += ':';
        AppendText(*member, out);
      }
      out += ']';
      return;
    }
    default:
      return;
  }
}

}  // namespace

std::expected<Json, std::string> DecodeJson(std::string_view text) {
  // The fast reader first; what it refuses, the library's reader reads or explains.
  if (auto fast = jmespath::DecodeDocument(text, util::kMaxJsonNesting)) return std::move(*fast);
  Json root;
  DecodeSax sax(root);
  if (!Json::sax_parse(text, &sax) || !sax.error().empty()) {
    return std::unexpected(sax.error().empty() ? std::string("invalid JSON") : sax.error());
  }
  return root;
}

std::string ValueText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  std::string out;
  AppendText(value, out);
  return out;
}

bool isEmpty(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return true;
    case Json::value_t::string:
      return value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return std::all_of(value.begin(), value.end(), [](const Json& e) { return isEmpty(e); });
    default:
      return false;
  }
}

std::string_view KindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "slice";
    case Json::value_t::object: return "map";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number";
    default: return "unknown";
  }
}

}  // namespace orvex::output
