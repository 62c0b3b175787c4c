// Reading JSON replies the way the service's documents are matched: keys
// without regard to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::vltclient {

// The string at `key` of an object, matched case-insensitively (an exact match
// wins). None when absent, not an object, or not a string.
std::optional<std::string> jsonText(const nlohmann::json& doc, std::string_view key);

}  // namespace orvex::vltclient
