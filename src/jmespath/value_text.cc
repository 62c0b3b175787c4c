/*
 * Writes a value as JSON text by walking it recursively and appending to one shared string,
 * without first building a JSON copy of the whole tree.
 */
#include "jmespath/value_text.h"

namespace orvex::jmespath {
namespace {

// The replace handler matters because dump() throws on invalid UTF-8 by default.
void AppendScalar(const Json& json, std::string& out) {
  out += json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Append(const Value& v, std::string& out) {
  switch (v.type()) {
    case Type::Null:
    case Type::Expref: out += "null"; return;
    case Type::Number:
      // Checked first, since json() would print only the rounded double.
      if (!v.digits().empty()) {
        out += v.digits();
        return;
      }
      AppendScalar(v.json(), out);
      return;
    case Type::Boolean: AppendScalar(v.json(), out); return;
    // Goes through text() and a temporary, because json() would make a document keep its built
    // copy of the string.
    case Type::String: AppendScalar(Json(std::string(v.text())), out); return;
    case Type::Array:
      out += '[';
      for (std::size_t i = 0, n = v.size(); i < n; ++i) {
        if (i > 0) out += ',';
        Append(v.at(i), out);
      }
      out += ']';
      return;
    case Type::Object: {
      out += '{';
      bool first = true;
      v.ForEachMember([&](std::string_view key, const Value& member) {
        if (!first) out += ',';
        first = false;
        AppendScalar(Json(std::string(key)), out);
        out += ':';
        Append(member, out);
      });
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string CompactJson(const Value& value) {
  std::string out;
  Append(value, out);
  return out;
}

}  // namespace orvex::jmespath
