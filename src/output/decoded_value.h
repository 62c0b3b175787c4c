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

// Decodes a JSON text: integers as integers (up to 64 bits), other numbers
// as doubles, members in the text's order (a repeated key keeps its first
// place and its last value). Fails with the reader's message, also for
// nesting deeper than util::kMaxJsonNesting.
std::expected<Json, std::string> DecodeJson(std::string_view text);

// The text form of a value: null "<nil>", booleans "true"/"false", a text as
// it is, numbers as below, a list "[a b]", an object
// "map[k1:v1 k2:v2]" with the keys in ascending byte order. Integers in
// decimal, every digit kept; other numbers by util::FormatFloatShort.
std::string ValueText(const Json& value);

// No value, the empty text, and objects and lists whose members are all
// empty (so also {} and []); numbers and booleans never.
bool isEmpty(const Json& value);

// The kind's name, as error messages show it: "null", "bool", "number",
// "string", "slice", "map".
std::string_view KindName(const Json& value);

}  // namespace orvex::output
