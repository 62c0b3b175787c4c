// The fast path of decoding an answer: simdjson reads the text and the
// decoded value is built directly, member by member, in the text's order.
#pragma once

#include <optional>
#include <string_view>

#include "output/decoded_value.h"

namespace orvex::output {

// The decoded `text`, with integers as integers (64-bit) and other numbers
// as doubles; a repeated key keeps its first place and its last value.
// nullopt whenever simdjson refuses the text (also an integer beyond 64 bits)
// or it nests deeper than util::kMaxJsonNesting: the caller then asks the
// exact reader, which gives the message or the value.
std::optional<Json> FastDecodeJson(std::string_view text);

}  // namespace orvex::output
