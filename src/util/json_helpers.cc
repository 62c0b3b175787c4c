#include "util/json_helpers.h"

namespace orvex::util {

std::string EncodeCompactJson(const nlohmann::json& value) {
  // nlohmann::json keeps object members in a std::map, so they come out in
  // ascending byte order already.
  const std::string raw = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(raw.size() + 16);
  // Outside strings these characters cannot occur in JSON text, so a plain
  // scan is enough.
  for (char c : raw) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
  return out;
}

std::string HalveBackslashPairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return out;
}

common::Result<std::string> ToEscapeByte(const nlohmann::json& value) {
  return HalveBackslashPairs(EncodeCompactJson(value));
}

common::Result<std::string> ConvertMapToJsonStr(const nlohmann::json* value) {
  if (value == nullptr) return std::string("{}");
  return ToEscapeByte(*value);
}

}  // namespace orvex::util
