// The decoded answer as the output formatter sees it, and the plain text
// form in which tables and TSV print values.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "jmespath/value.h"

namespace orvex::output {

// A decoded JSON value; members keep the order of the text. JSON null stands
// for "no value" everywhere in the formatter.
using Json = nlohmann::ordered_json;

// Decodes a JSON text into a tree: integers as integers (up to 64 bits),
// other numbers as doubles, members in the text's order (a repeated key
// keeps its first place and its last value). Fails with the reader's
// message, also for nesting deeper than util::kMaxJsonNesting. For small
// texts; answers are read by DecodeAnswer (answer.h).
std::expected<Json, std::string> DecodeJson(std::string_view text);

// The text form of a value: null "<nil>", booleans "true"/"false", a text as
// it is, numbers as below, a list "[a b]", an object
// "map[k1:v1 k2:v2]" with the keys in ascending byte order. Integers in
// decimal, every digit kept (longer integers too); other numbers by
// util::FormatFloatShort; an expression reference as null.
std::string ValueText(const jmespath::Value& value);
std::string ValueText(const Json& value);

// No value, the empty text, and objects and lists whose members are all
// empty (so also {} and []); numbers and booleans never.
bool isEmpty(const jmespath::Value& value);
bool isEmpty(const Json& value);

// Appends the decimal digits of an integer (a long one's as written) and
// gives true; false, with nothing appended, for any other number.
// REQUIRES: a number.
bool AppendInteger(const jmespath::Value& number, std::string& out);

// The members of an object in ascending byte order of their keys, as the
// encoder and the text forms list them. REQUIRES: an object.
std::vector<std::pair<std::string_view, jmespath::Value>> SortedMembers(const jmespath::Value& object);

// The kind's name, as error messages show it: "null", "bool", "number",
// "string", "slice", "map".
std::string_view KindName(const jmespath::Value& value);

}  // namespace orvex::output
