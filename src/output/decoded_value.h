// The decoded answer as the output formatter sees it, and the plain text
// form in which tables and TSV print values.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::output {

// A decoded JSON value; members keep the order of the text. JSON null stands
// for "no value" everywhere in the formatter.
using Json = nlohmann::ordered_json;

// Decodes a JSON text with every number as a double (as the answer's numbers
// are read everywhere in the output). Fails with the reader's message, also
// for nesting deeper than util::kMaxJsonNesting.
std::expected<Json, std::string> DecodeJson(std::string_view text);

// The text form of a value: null "<nil>", booleans "true"/"false", a text as
// it is, numbers by util::FormatFloatShort, a list "[a b]", an object
// "map[k1:v1 k2:v2]" with the keys in ascending byte order.
std::string ValueText(const Json& value);

// No value, the empty text, and objects and lists whose members are all
// empty (so also {} and []); numbers and booleans never.
bool isEmpty(const Json& value);

// The kind's name, as error messages show it: "null", "bool", "number",
// "string", "slice", "map".
std::string_view KindName(const Json& value);

}  // namespace orvex::output
