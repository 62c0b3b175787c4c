// JSON encoding helpers shared by the whole client.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::util {

// Compact JSON of `value`: object members in ascending key order, "<", ">" and
// "&" written as \u003c, \u003e, \u0026. No backslash halving.
std::string EncodeCompactJson(const nlohmann::json& value);

// EncodeCompactJson with every pair of consecutive backslashes then reduced to
// one. The result is meant for a person to read; it may no longer be JSON.
common::Result<std::string> ToEscapeByte(const nlohmann::json& value);

// ToEscapeByte of `value`; no value at all (nullptr) gives "{}".
common::Result<std::string> ConvertMapToJsonStr(const nlohmann::json* value);

// Replaces every "\\\\" (two backslashes) by one, scanning left to right.
std::string HalveBackslashPairs(std::string_view text);

}  // namespace orvex::util
