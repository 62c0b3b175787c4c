// JSON encoding and text helpers shared by the whole client: compact JSON of
// decoded values, text forms of scalar parameters and percent-encoding of
// URL parts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::util {

struct JsonEncodeOptions {
  // Object members in ascending byte order of their keys; otherwise in the
  // value's own order (nlohmann::json keeps its members sorted anyway).
  bool sortKeys = true;
  // "<", ">" and "&" written as \u003c, \u003e and \u0026.
  bool escapeHtml = true;
};

// Compact JSON (no white space). In strings: quote, backslash and control
// characters escaped (\b \f \n \r \t, else \u00XX), U+2028 and U+2029 as
// \u2028 and \u2029, invalid UTF-8 bytes replaced by U+FFFD. Integers in
// decimal, doubles as FormatFloatJson. Fails only for a double that is not
// finite ("json: unsupported value: NaN").
common::Result<std::string> EncodeJson(const nlohmann::json& value, JsonEncodeOptions options = {});
common::Result<std::string> EncodeJson(const nlohmann::ordered_json& value, JsonEncodeOptions options = {});

// Appends one string as EncodeJson writes it, quotes included.
void AppendJsonString(std::string_view text, bool escapeHtml, std::string& out);

// EncodeJson with the default options; a non-finite double is written as null.
// No backslash halving.
std::string EncodeCompactJson(const nlohmann::json& value);

// Replaces every "\\\\" (two backslashes) by one, scanning left to right.
std::string HalveBackslashPairs(std::string_view text);
// The same in place, for texts too large to copy.
void HalveBackslashPairsInPlace(std::string& text);

// EncodeJson with every pair of consecutive backslashes then reduced to one.
// The result is meant for a person to read; it may no longer be JSON.
// An ordered_json object is written in key order unless `sortKeys` is off
// (records whose fields keep their declared order).
common::Result<std::string> ToEscapeByte(const nlohmann::json& value);
common::Result<std::string> ToEscapeByte(const nlohmann::ordered_json& value, bool sortKeys = true);

// ToEscapeByte of `value`; no value at all (nullptr) gives "{}". On failure
// the error (the text is empty).
common::Result<std::string> ConvertMapToJsonStr(const nlohmann::json* value);
common::Result<std::string> ConvertMapToJsonStr(const nlohmann::ordered_json* value);
common::Result<std::string> ConvertMapToJsonStr(std::nullptr_t);

// ToEscapeByte re-indented: every member and element on a line of its own,
// `indent` per level, `prefix` at the start of every line after the first.
// Fails when the value cannot be encoded or the halved text is no longer JSON.
common::Result<std::string> ToEscapeByteWithIndent(const nlohmann::json& value, std::string_view prefix,
                                                   std::string_view indent);
common::Result<std::string> ToEscapeByteWithIndent(const nlohmann::ordered_json& value, std::string_view prefix,
                                                   std::string_view indent);

// The text form of a scalar parameter value: a text as it is, an integer in
// decimal, a double in plain decimal without exponent (1e21 gives a one and
// 21 zeros), a boolean "true"/"false". Anything else fails with
// PARAM_UNKNOW_TYPE_ERROR naming `name`, tagged [USE_ERROR].
common::Result<std::string> InterfaceToString(std::string_view name, const nlohmann::json& value);
common::Result<std::string> InterfaceToString(std::string_view name, const nlohmann::ordered_json& value);

// Percent-encodes one path segment or query value of a URL: every byte
// outside A-Z a-z 0-9 - . _ ~ becomes "%XX" (upper-case hexadecimal).
std::string escape(std::string_view text);

}  // namespace orvex::util
