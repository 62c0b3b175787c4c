/*
 * Reads a backtick literal's text as JSON or, failing that, as a bare string, and measures how
 * deeply its brackets nest.
 */
#include "jmespath/literal.h"

#include <algorithm>
#include <string>

namespace orvex::jmespath {

std::optional<Json> DecodeLiteral(std::string_view text) {
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!value.is_discarded()) return value;
  const auto first = text.find_first_not_of(" \t\n\r");
  // Quotes inside go in unescaped, so `a"b` fails here too, while blank text gives an empty
  // string.
  std::string quoted = "\"";
  if (first != std::string_view::npos) quoted += text.substr(first);
  quoted += '"';
  value = Json::parse(quoted, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

int JsonNesting(std::string_view text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skipping the next byte keeps an escaped quote from ending the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace orvex::jmespath
