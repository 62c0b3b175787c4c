// JSON texts whose integers may be longer than 64 bits. The JSON library
// reads such an integer as a double and would send 1.2345678901234568e+29
// for the 30 digits a user wrote; these helpers keep the digits instead, as a
// marked text value, and write them back as a bare number when the tree has
// been encoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::model {

// Parses `text` as one JSON document (nullopt when it is not one, or when it
// nests deeper than util::kMaxJsonNesting). An integer
// literal that does not fit 64 bits becomes a marked text holding its digits;
// every other value is read as the library reads it.
std::optional<nlohmann::json> ParseJsonKeepingIntegers(std::string_view text);
std::optional<nlohmann::ordered_json> ParseOrderedJsonKeepingIntegers(std::string_view text);

// The digits of a value made by the parsers above from a long integer, or
// nullopt for any other value.
std::optional<std::string> KeptIntegerDigits(const nlohmann::json& value);
std::optional<std::string> KeptIntegerDigits(const nlohmann::ordered_json& value);

// An encoded JSON text with every marked text (quotes included) replaced by
// its bare digits.
std::string RestoreKeptIntegersInJson(std::string_view encoded);
// Any other text (an XML body, a parameter value) with every mark removed,
// leaving the digits.
std::string RestoreKeptIntegersInText(std::string_view text);

}  // namespace orvex::model
