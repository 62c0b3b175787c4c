// Standard base64 with padding, the text form of every stored cipher text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::config {

std::string base64Encode(std::string_view bytes);
// Decodes standard base64 with padding; line breaks are ignored. Malformed
// text gives nothing.
std::optional<std::string> base64DecodeRaw(std::string_view text);

}  // namespace orvex::config
