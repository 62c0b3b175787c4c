// Small readers of decoded JSON answers shared by the sign-in requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::sso {

// The member `key` of an object when it is a non-empty text.
std::optional<std::string> NonEmptyText(const nlohmann::json& obj, std::string_view key);
// The member `key` as a whole number (a fraction cut off toward zero) when
// it is a non-zero number.
std::optional<long long> NonZeroNumber(const nlohmann::json& obj, std::string_view key);
// The member `key` of an object when it is an object.
const nlohmann::json* ObjectMember(const nlohmann::json& obj, std::string_view key);

}  // namespace orvex::sso
